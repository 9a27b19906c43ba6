// Qt's own dialogs and standard buttons speak German once the program has
// loaded Qt's translations, as it does at start-up.

#include "main/StartUp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a throw-away box holding only that standard button and returns Qt's label for it. The
// label follows whatever translators are installed at that moment.
QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

QStringList fileDialogTexts(QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(nullptr, QStringLiteral("Datenbank laden"));
    // Forces Qt's own widget dialog so its buttons and labels exist as child widgets that
    // findChildren can collect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    QStringList texts;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void qtDialogsSpeakGerman();
};

void TestTranslations::qtDialogsSpeakGerman()
{
    // Before: Qt's English.
    QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));

    // This installs the translations on the running application. The English check before it and
    // the German checks after it depend on this order.
    QVERIFY2(mainwin::loadQtTranslations(*qApp), "Qt's German translations are installed (scripts/setup)");

    QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Abbrechen"));
    QCOMPARE(buttonText(QDialogButtonBox::Save), QStringLiteral("Speichern"));
    // Labels are compared with their mnemonic ampersand, as in '&Ja'.
    QCOMPARE(buttonText(QDialogButtonBox::Yes), QStringLiteral("&Ja"));
    const QStringList open = fileDialogTexts(QFileDialog::AcceptOpen);
    QVERIFY2(open.contains(QStringLiteral("&Öffnen")), qPrintable(open.join(" | ")));
    QVERIFY2(open.contains(QStringLiteral("Datei&name:")), qPrintable(open.join(" | ")));
    const QStringList save = fileDialogTexts(QFileDialog::AcceptSave);
    QVERIFY2(save.contains(QStringLiteral("S&peichern")), qPrintable(save.join(" | ")));
}

// Unlike the GUI-less mains of the other tests, QTEST_MAIN creates the QApplication that the
// dialogs need.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
