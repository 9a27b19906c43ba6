/*
 * Tests the password prompt dialog: its fixed texts, button captions, window flags and masked
 * input, whether the read-only hint labels follow the request, and which answer each way of
 * closing it gives. showPasswordPrompt runs the dialog modally and returns only once it closes, so
 * the interactive tests first queue a zero-delay timer. The timer fires inside the dialog's event
 * loop, finds the visible form through shownForm, checks or types, and then closes the form with a
 * button or key. Flags and answers captured by the lambda are checked after the prompt returns.
 */
#include "store/widgets/PasswordDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using platform::PasswordAnswer;
using store::PasswordDialog;

namespace {

// Returns the first visible PasswordDialog among the top-level widgets, or null when none is
// shown; the tests use it both to reach the modal form from the timer and to confirm that no form
// stays visible after closing.
PasswordDialog* shownForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<PasswordDialog*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

// Registering the enum lets addColumn and QFETCH carry PasswordAnswer::Result in the data table.
Q_DECLARE_METATYPE(PasswordAnswer::Result)

class TestPasswordDialog : public QObject {
    Q_OBJECT

private slots:
    void looksAsDescribed();
    void hints_data();
    void hints();
    void answers_data();
    void answers();
};

void TestPasswordDialog::looksAsDescribed()
{
    // Built directly rather than through showPasswordPrompt, so only its default state is checked
    // until it is shown below.
    PasswordDialog form;
    QCOMPARE(form.windowTitle(), "Datenbank ist Passwortgeschützt!");
    QVERIFY(form.Label1->font().bold());
    QCOMPARE(form.Label1->text(), "Geben Sie bitte das Passwort ein.");
    QCOMPARE(form.Label2->text(), "Datenbank kann ohne Passwort im NUR LESEN Modus ");
    // The mnemonic marker belongs to the button, not to the prose naming it.
    QCOMPARE(form.Label3->text(), "geladen werden. Drücken Sie hierzu einfach auf \"Ok\".");
    QCOMPARE(form.Label3->textFormat(), Qt::PlainText);
    QCOMPARE(form.Passwort->echoMode(), QLineEdit::Password);
    QCOMPARE(form.Button1->text(), "&Ok");
    QCOMPARE(form.Button2->text(), "&Abbrechen");
    QCOMPARE(form.Button3->text(), "&Beenden");
    QVERIFY(form.Button1->isDefault());
    // Neither title-bar button is offered, so the form closes only through its three buttons or
    // the keys.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowContextHelpButtonHint));

    form.show();
    // Key clicks need an exposed window, so the test waits before typing.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.Passwort, "geheim");
    // One mask character per typed character: six letters give six asterisks.
    QCOMPARE(form.Passwort->displayText(), "******");
}

// clang-format off
void TestPasswordDialog::hints_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}
// clang-format on

void TestPasswordDialog::hints()
{
    QFETCH(bool, visible);

    platform::PasswordRequest request;
    // The flag toggles Label2 and Label3 together, while Label1 stays visible in both rows.
    request.showReadOnlyHint = visible;
    bool checked = false;
    // Capturing by reference works because showPasswordPrompt blocks until the form closes, so the
    // locals are still alive when the timer fires.
    QTimer::singleShot(0, [&] {
        PasswordDialog* form = shownForm();
        // A failing check here returns only from the lambda, so the checked flag is what tells the
        // outer test that the checks ran.
        QVERIFY(form);
        QCOMPARE(form->Label2->isVisible(), visible);
        QCOMPARE(form->Label3->isVisible(), visible);
        QVERIFY(form->Label1->isVisible());
        checked = true;
        // Abbrechen ends the modal loop; the answer is not examined in this test.
        form->Button2->click();
    });
    store::showPasswordPrompt(nullptr, request);
    QVERIFY(checked);
}

// clang-format off
void TestPasswordDialog::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<PasswordAnswer::Result>("result");
    QTest::addColumn<QString>("password");

    // Every row types the same text, but only the two Ok paths return it; Abbrechen, Escape and
    // Beenden all return an empty password.
    QTest::newRow("Enter in the edit acts as Ok") << "enter" << PasswordAnswer::Ok << "geheim";
    QTest::newRow("Ok") << "ok" << PasswordAnswer::Ok << "geheim";
    QTest::newRow("Abbrechen") << "abort" << PasswordAnswer::Abort << "";
    QTest::newRow("Escape") << "escape" << PasswordAnswer::Abort << "";
    QTest::newRow("Beenden") << "quit" << PasswordAnswer::Quit << "";
}
// clang-format on

void TestPasswordDialog::answers()
{
    QFETCH(QString, action);
    QFETCH(PasswordAnswer::Result, result);
    QFETCH(QString, password);

    QTimer::singleShot(0, [&] {
        PasswordDialog* form = shownForm();
        QVERIFY(form);
        QTest::keyClicks(form->Passwort, "geheim");
        // Return in the edit reaches the default button, Button1.
        if (action == "enter")
            QTest::keyClick(form->Passwort, Qt::Key_Return);
        else if (action == "ok")
            form->Button1->click();
        else if (action == "abort")
            form->Button2->click();
        else if (action == "escape")
            QTest::keyClick(form->Passwort, Qt::Key_Escape);
        else
            form->Button3->click();
    });
    // An empty request takes the request's default values.
    const PasswordAnswer answer = store::showPasswordPrompt(nullptr, {});
    QCOMPARE(answer.result, result);
    QCOMPARE(answer.password, password);
    // Whatever the action, the form must be hidden once the prompt has returned.
    QVERIFY(!shownForm());
}

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
