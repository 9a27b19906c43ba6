// The dialog "Online Info Suche" offscreen against the loopback service.
#include "ProductService.h"

#include "online/widgets/OnlineSearchDialog.h"

#include "editing/EditingFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using online::OnlineSearchDialog;

class TestOnlineDialog : public QObject {
    Q_OBJECT

    ProductService m_service;

    // Reads column 0 of each top-level row in the hit list, in list order.
    static QStringList hitTitles(const OnlineSearchDialog& dialog)
    {
        QStringList titles;
        for (int i = 0; i < dialog.hitList()->topLevelItemCount(); ++i)
            titles << dialog.hitList()->topLevelItem(i)->text(0);
        return titles;
    }
    // Collects the labels in column 0 of the comparison rows whose box is checked, in table order.
    static QStringList ticked(const OnlineSearchDialog& dialog)
    {
        QStringList rows;
        for (int i = 0; i < dialog.table()->topLevelItemCount(); ++i) {
            if (dialog.table()->topLevelItem(i)->checkState(0) == Qt::Checked)
                rows << dialog.table()->topLevelItem(i)->text(0);
        }
        return rows;
    }
    static void search(OnlineSearchDialog& dialog, const QString& text)
    {
        dialog.searchEdit()->setText(text);
        // Calls the search button's handler directly, as a click on it would.
        dialog.AdvGlowButton4Click();
    }
    static void detail(OnlineSearchDialog& dialog, int hit)
    {
        dialog.hitList()->setCurrentItem(dialog.hitList()->topLevelItem(hit));
        // The detail handler works on the current hit, so the hit is selected before the
        // double-click handler runs.
        dialog.lviewResultsDblClick();
    }

private slots:
    // Set before any dialog is built, so each search in this class goes to the loopback service.
    void initTestCase() { qputenv("FIMBREL_SEARCH_URL", m_service.endpoint().toUtf8()); }

    void searchDetailAndTakeOver()
    {
        store::FilmRecord record = film(QStringLiteral("Der Film"), 1);
        record.Jahr = 1981;
        record.Fsk = 0;
        record.Filmlaenge = 90;
        record.Darsteller.fill(QStringLiteral("Bekannt"));
        record.Imagename = QStringLiteral("weg.jpg"); // missing file
        OpenDatabase db({film(QStringLiteral("Anderer"), 0), record});
        db.config.downloadDirectory = db.folder(QStringLiteral("Downloads"));
        db.database.readCurrent(1);
        OnlineSearchDialog dialog(nullptr, db.config, db.database, db.prompter);
        // prepare fills the search field from the entry's name and the current values of the
        // 16-row table. The missing cover file shows as its own state text in row 14.
        dialog.prepare(1);
        QCOMPARE(dialog.objectName(), QStringLiteral("TAmazon"));
        QCOMPARE(dialog.searchEdit()->text(), QStringLiteral("Der Film"));
        QCOMPARE(dialog.table()->topLevelItemCount(), 16);
        QCOMPARE(dialog.table()->topLevelItem(14)->text(1), QStringLiteral("Coverdatei fehlt!"));

        dialog.AdvGlowButton4Click();
        // The blank in the name reaches the service as %20.
        QCOMPARE(m_service.requests().last().rawQuery,
                 QByteArray("Keywords=Der%20Film&SearchIndex=DVD&ResponseGroup=Large"));
        QCOMPARE(dialog.hitList()->headerItem()->text(0),
                 QStringLiteral("Suchergebnisse zum Thema \"Der Film\" auf DVD."));
        QCOMPARE(hitTitles(dialog), (QStringList{"Der Film", "Der Film 2 & die Rückkehr: Teil 2?"}));
        QCOMPARE(dialog.stateText(), QStringLiteral("  Suche abgeschlossen!"));

        // A failed search keeps the hits.
        search(dialog, QStringLiteral("http500"));
        QCOMPARE(hitTitles(dialog).size(), 2);
        QCOMPARE(dialog.stateText(), QStringLiteral("  Suche abgeschlossen!"));
        // After the failure the field is enabled again, so the user can search anew.
        QVERIFY(dialog.searchEdit()->isEnabled());

        detail(dialog, 1);
        // Column 2 shows the detailed hit's values: row 2 the year, and row 13 the rating, which
        // is 0 here because this hit gives none.
        QCOMPARE(dialog.table()->topLevelItem(2)->text(2), QStringLiteral("1999"));
        QCOMPARE(dialog.table()->topLevelItem(13)->text(2), QStringLiteral("0"));
        QCOMPARE(dialog.table()->topLevelItem(11)->text(2), QStringLiteral("A8"));
        // "0" counts as not known, also when the hit has no rating either.
        QCOMPARE(ticked(dialog),
                 (QStringList{"Jahr", "Altersfreigabe nach JuschG", "Coverdatei", "Beschreibung"}));
        // A ticked row's cell with the current value is highlighted in this pale yellow.
        QCOMPARE(dialog.table()->topLevelItem(2)->background(1).color(), QColor(255, 255, 202));

        // A second detail replaces every value and the user's ticks.
        dialog.table()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        detail(dialog, 0);
        // Row 13 now shows 1214, the digits of the first hit's rating text. The user's tick on row
        // 0 is gone because the ticks are computed afresh.
        QCOMPARE(dialog.table()->topLevelItem(2)->text(2), QStringLiteral("2004"));
        QCOMPARE(dialog.table()->topLevelItem(13)->text(2), QStringLiteral("1214"));
        QCOMPARE(ticked(dialog),
                 (QStringList{"Jahr", "Altersfreigabe nach JuschG", "Coverdatei", "Beschreibung"}));
        QVERIFY(dialog.table()->topLevelItem(0)->background(1) == QBrush());

        dialog.table()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // With the name row ticked by hand, the take-over writes year, rating, description file
        // and a new cover into record 1 and accepts the dialog.
        dialog.AdvGlowButton1Click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const store::FilmRecord written = db.read(1);
        QCOMPARE(written.Jahr, 2004);
        QCOMPARE(written.Fsk, 1214);
        QCOMPARE(written.DescFile, QStringLiteral("B000TESTA1.rtf"));
        QVERIFY(written.Imagename.endsWith(QLatin1String(".jpg")));
        QFile cover(db.imageFile(written.Imagename));
        QVERIFY(cover.open(QIODevice::ReadOnly));
        QCOMPARE(cover.readAll(), ProductService::coverBytes("B000TESTA1"));
        // A copy of the cover also goes to the download folder, named after the title.
        QVERIFY(QFile::exists(db.config.downloadDirectory + "Der Film.jpg"));
        QVERIFY(QFile::exists(db.imageFile(written.DescFile)));
        QVERIFY(db.database.isChanged());
    }

    void ownSearchTextWarnsOncePerCheck()
    {
        OpenDatabase db({film(QStringLiteral("Der Film"), 1)});
        db.database.readCurrent(0);
        // Two Ok answers are queued, one for each warning the test expects.
        db.prompter.answer(platform::Answer::Ok).answer(platform::Answer::Ok);
        OnlineSearchDialog dialog(nullptr, db.config, db.database, db.prompter);
        dialog.prepare(0);
        QVERIFY(dialog.searchEdit()->isHidden());
        dialog.ownTextBox()->setChecked(true);
        QVERIFY(!dialog.searchEdit()->isHidden());
        dialog.ownTextBox()->setChecked(false);
        QVERIFY(dialog.searchEdit()->isHidden());
        // Each switch to checked warns anew and unchecking does not, so two checks give two
        // messages.
        dialog.ownTextBox()->setChecked(true);
        const QString warning = QStringLiteral("Es wird nicht empfohlen diese Funktion zu benutzen!");
        QCOMPARE(db.prompter.messages(), (QStringList{warning, warning}));
    }
};

QTEST_MAIN(TestOnlineDialog)
#include "tst_online_dialog.moc"
