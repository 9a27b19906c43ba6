// The update program's window offscreen: what FormCreate sets up, the
// legend, a whole run through its buttons against a server on 127.0.0.1,
// and the developer tool.

#include "ZupTestKit.h"

#include "support/ScriptedPrompter.h"
#include "platform/VersionMarker.h"
#include "zup/widgets/DeveloperDialog.h"
#include "zup/widgets/UpdateWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTimer>
#include <QLabel>
#include <QAction>
#include <QMenu>

using platform::Answer;
using zup::UpdateWindow;

// Each private slot is run by QTest as one test function, with init before it and cleanup after
// it, so every test starts from a fresh kit and prompter.
class TestUpdateWindow : public QObject {
    Q_OBJECT

private:
    // Builds the folders and the local update server that the windows under test read from and
    // write to.
    std::unique_ptr<ZupTestKit> m_kit;
    // Windows hold this by reference, so it must outlive every window a test opens.
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;

    // Builds a window the way the program would, but with the connection check replaced so that
    // any URL counts as reachable, and the ZUP path, arguments and staging folder taken from the
    // kit.
    std::unique_ptr<UpdateWindow> open(const QStringList& arguments)
    {
        auto window = std::make_unique<UpdateWindow>(*m_prompter);
        window->session().setConnectionCheck([](const QUrl&) { return true; });
        window->FormCreate({m_kit->zupFolder + "ZUP", arguments, m_kit->staging});
        window->show();
        return window;
    }

private slots:
    void init()
    {
        m_kit = std::make_unique<ZupTestKit>();
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
    }
    // Only the kit is reset here; the prompter is replaced at the next init.
    void cleanup()
    {
        m_kit.reset();
    }

    void formCreate()
    {
        // Two windows are opened so the developer window's height can be compared against the
        // plain one.
        const auto plain = open({});
        const auto developer = open({"/ADM"});
        QCOMPARE(plain->objectName(), QString("TMain"));
        QCOMPARE(plain->windowTitle(), "Updrift - v" + platform::ownFileVersion());
        // The developer menu only with "/ADM", and the window is taller by it.
        QVERIFY(!plain->menuWidget());
        QVERIFY(developer->menuWidget());
        const QList<QAction*> menus = developer->menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.first()->text(), QString("Entwickler"));
        QCOMPARE(menus.first()->menu()->actions().first()->text(), QString("Eingabe in Array Konvertieren"));
        QCOMPARE(developer->height(), plain->height() + developer->menuBar()->sizeHint().height());

        QVERIFY(!plain->legendExpanded());
        QCOMPARE(plain->Get()->text(), QString("Nach Updates suchen"));
        QVERIFY(plain->Get()->font().bold());
        QVERIFY(plain->Beenden()->toolTip().contains("Diese Schaltfläche beendet das Programm."));
        QVERIFY(plain->Memo1()->toPlainText().endsWith(" : Initialisiere Z.U.P."));
        QVERIFY(plain->Memo1()->isReadOnly());
        const QTreeView* list = plain->Liste();
        QStringList headers;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            headers << list->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Name", "Lokal", "Internet", "Status", "Url", "Zugehörig",
                                       "Installationsverzeichnis"}));
        // Columns 4 and 6 are the Url and Installationsverzeichnis headers; they stay in the model
        // but are hidden from view.
        QVERIFY(list->isColumnHidden(4) && list->isColumnHidden(6));
    }

    void legendMovesTheControlsBelow()
    {
        const auto window = open({});
        const int collapsedHeight = window->height();
        const int getTop = window->Get()->mapTo(window.get(), QPoint()).y();

        window->AdvGroupBox1Click();
        QVERIFY(window->legendExpanded());
        const int grown = window->height() - collapsedHeight;
        QVERIFY(grown > 0);
        // The "Get" button's top moves down by exactly the height the window gained, which proves
        // the controls below the legend are shifted rather than overlapped.
        QCOMPARE(window->Get()->mapTo(window.get(), QPoint()).y(), getTop + grown);
        QCOMPARE(window->AdvGroupBox1()->findChildren<QLabel*>().size(), 8);

        // A click on the group toggles it back.
        QTest::mouseClick(window->AdvGroupBox1(), Qt::LeftButton, {}, QPoint(40, 5));
        QVERIFY(!window->legendExpanded());
        QCOMPARE(window->height(), collapsedHeight);
    }

    void updateRunThroughTheButtons()
    {
        const QByteArray oldMain = ZupTestKit::program("1.0.0.0", "alt");
        const QByteArray newMain = ZupTestKit::program("1.0.6.0", "neu");
        ZupTestKit::writeFile(m_kit->mainFolder + "Fimbrel", oldMain, 0755);
        m_kit->serveList({"[Fimbrel]", ZupTestKit::line("Datei1", "Fimbrel", "1.0.6.0", newMain)});
        // The file is held back partway until release is called, which leaves time to inspect the
        // window mid-download.
        m_kit->server.serveSlowly("/updates/Fimbrel", newMain);
        const auto window = open({});

        QTest::mouseClick(window->Get(), Qt::LeftButton);
        // Checking runs asynchronously, so the test waits until the button has switched to its
        // download caption.
        QTRY_COMPARE(window->Get()->text(), QString("Updates downloaden"));
        const QAbstractItemModel* rows = window->Liste()->model();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->index(0, 0).data().toString(), QString("Fimbrel"));
        QCOMPARE(rows->index(0, 1).data().toString(), QString("1.0.0.0"));
        QCOMPARE(rows->index(0, 2).data().toString(), QString("1.0.6.0"));

        // While the file comes in, the window is drawn with the progress bar
        // in the status cell and "Get" is off; then the rest arrives.
        connect(&m_kit->server, &UpdateServer::slowStarted, this, [&] {
            // The checks are deferred to the event loop, so they run after the window has reacted
            // to the start of the download instead of inside the server's signal.
            QTimer::singleShot(0, this, [&] {
                QVERIFY(!window->Get()->isEnabled());
                QVERIFY(!window->grab().isNull());
                m_kit->server.release();
            });
        });
        // Queued for the success message shown at the end of the run.
        m_prompter->answer(Answer::Ok);
        QTest::mouseClick(window->Get(), Qt::LeftButton);

        // No QTRY here: the test expects the whole download and install to have finished by the
        // time the click returns.
        QCOMPARE(rows->index(0, 3).data().toString(), QString("Update installiert."));
        QCOMPARE(ZupTestKit::content(m_kit->mainFolder + "Fimbrel"), newMain);
        // The replaced program is kept beside the new one with a .bak suffix.
        QCOMPARE(ZupTestKit::content(m_kit->mainFolder + "Fimbrel.bak"), oldMain);
        QCOMPARE(m_prompter->messages(),
                 QStringList{"Es wurden alle Updates erfolgreich heruntergeladen und installiert."});
        QVERIFY(!window->Get()->isEnabled());
        QVERIFY(window->Beenden()->isEnabled());
        QVERIFY(window->Memo1()->toPlainText().contains(" : Alle Updates heruntergeladen und installiert."));

        // "Beenden" with no program to start again closes the window, which
        // takes the downloaded files with it.
        QTest::mouseClick(window->Beenden(), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // "<fehlt>" is what the kit's content helper returns here for a file that is no longer
        // there.
        QCOMPARE(ZupTestKit::content(m_kit->staging + "updates.ini"), QByteArray("<fehlt>"));
        QCOMPARE(ZupTestKit::content(m_kit->staging + "Fimbrel"), QByteArray("<fehlt>"));
    }

    void developerTool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::newRow("Abc as X") << "Abc" << "X"
                                  << "const\nlength_X = 3;\nX array[1..3] of Integer = (65,98,99);" << "";
        // With a field left empty, nothing is written, so the output keeps the "vorher" that the
        // test puts there beforehand.
        QTest::newRow("no array name") << "Abc" << "" << "vorher" << "Bitte alle Felder ausfüllen";
        QTest::newRow("no text") << "" << "X" << "vorher" << "Bitte alle Felder ausfüllen";
    }
    void developerTool()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, output);
        QFETCH(QString, message);
        const auto window = open({"/ADM"});
        // A prompter answer is queued only when a message box is expected.
        if (!message.isEmpty())
            m_prompter->answer(Answer::Ok);
        bool shown = false;
        // The runner stands in for showing the dialog modally; it drives the dialog by hand and
        // hands back the dialog result.
        window->setDialogRunner([&](zup::DeveloperDialog& dialog) {
            shown = true;
            // The fields come empty, whatever the form held.
            [&] {
                QCOMPARE(dialog.objectName(), QString("TDev"));
                QCOMPARE(dialog.windowTitle(), QString("Entwickler Tool"));
                QVERIFY(dialog.K_Text()->text().isEmpty() && dialog.N_Array()->text().isEmpty());
                QVERIFY(dialog.Ausgabe()->toPlainText().isEmpty());
                // Seeding the output makes it visible whether the convert button wrote anything.
                dialog.Ausgabe()->setPlainText("vorher");
                QTest::keyClicks(dialog.K_Text(), text);
                QTest::keyClicks(dialog.N_Array(), name);
                QTest::mouseClick(dialog.findChild<QPushButton*>("AdvGlowButton1"), Qt::LeftButton);
                QCOMPARE(dialog.Ausgabe()->toPlainText(), output);
                // The second button clears all three fields.
                QTest::mouseClick(dialog.findChild<QPushButton*>("AdvGlowButton2"), Qt::LeftButton);
                QVERIFY(dialog.K_Text()->text().isEmpty() && dialog.N_Array()->text().isEmpty());
                QVERIFY(dialog.Ausgabe()->toPlainText().isEmpty());
            }();
            return int(QDialog::Accepted);
        });
        // The menu entry is found by its object name and triggered directly, so no menu has to be
        // opened.
        window->findChild<QAction*>("EingabeinArrayKonvertieren1")->trigger();
        QVERIFY(shown);
        QCOMPARE(m_prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

// Generates main, which runs every private slot of this class as a test.
QTEST_MAIN(TestUpdateWindow)
#include "tst_zup_window.moc"
