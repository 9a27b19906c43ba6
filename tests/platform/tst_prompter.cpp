/*
 * Tests the prompting layer. ScriptedPrompter answers questions from a queued script and records
 * each one; runGuarded turns exceptions into error messages; QtPrompter shows real dialogs with
 * German buttons, help, icons and long texts. QtPrompter's calls block in a modal event loop, so
 * each Qt test first queues a zero-delay timer callback. The callback finds the active modal
 * window, records what it shows and presses a button or Return. For the whole test case, file URLs
 * go to a UrlCatcher, so help requests are recorded instead of opening a browser.
 */
#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompter.h"
#include "platform/widgets/LongMessageDialog.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace platform;

namespace {

// Presses the button with the given text in the next message box that
// opens; returns the texts of all its buttons through the pointer and runs
// `then` once the button is pressed.
void pressInNextBox(const QString& buttonText, QStringList* buttonTexts = nullptr,
                    std::function<void()> then = {})
{
    // The zero-delay timer fires inside the modal loop once it runs. If the box is not visible
    // yet, the lambda queues itself again, one event-loop turn at a time.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            pressInNextBox(buttonText, buttonTexts, then); // not shown yet
            return;
        }
        // The default button is appended last as "default <text>", after all the button texts.
        if (buttonTexts) {
            buttonTexts->clear();
            for (QAbstractButton* button : box->buttons())
                *buttonTexts << button->text();
            if (box->defaultButton())
                *buttonTexts << "default " + box->defaultButton()->text();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                if (then)
                    then();
                return;
            }
        }
        // If no button has the text, rejecting the box still ends the blocking call, so the test
        // fails instead of hanging.
        box->reject();
    });
}

// Takes the addresses the program hands to the desktop, so no test starts a
// browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Must be a slot, because setUrlHandler invokes it by the method name "open".
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class TestPrompter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scriptAnswersInOrder();
    void dryScriptAnswersNoAndCounts_data();
    void dryScriptAnswersNoAndCounts();
    void okBoxNeedsNoScript();
    void wrongKindOfAnswerStaysForItsQuestion();

    void guardTurnsErrorsIntoMessages_data();
    void guardTurnsErrorsIntoMessages();
    void guardPassesNormalRun();

    void qtBoxGermanButtons_data();
    void qtBoxGermanButtons();
    void qtHelpKeepsQuestionOpen();
    void qtDefaultNoAnswersEnterWithNo();
    void qtProgramIconReplacesKindIcon();
    void qtHelpOpensGuideAtContext_data();
    void qtHelpOpensGuideAtContext();
    void qtLongMessageFitsTheScreen_data();
    void qtLongMessageFitsTheScreen();
    void qtPasswordNeedsDialog();

private:
    UrlCatcher m_urls;
};

void TestPrompter::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TestPrompter::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestPrompter::scriptAnswersInOrder()
{
    ScriptedPrompter prompter;
    // Answers are used in order, each by a question of its own kind.
    prompter.answer(Answer::Yes)
        .answerFile("/data/a.fmz")
        .answerPassword(PasswordAnswer::Ok, "geheim")
        .answerFolder("/data")
        .answerFont(QFont("Sans", 12));

    // The prompter records confirm as a Confirmation message with YesNoHelp buttons and the given
    // help context, as the checks on asked[0] show.
    QVERIFY(prompter.confirm("Wirklich beenden?", 25001));
    FileRequest request;
    request.title = "Laden";
    request.filter = "Fimbrel Datenbank (*.fmz)";
    QCOMPARE(prompter.openFileName(request), QStringLiteral("/data/a.fmz"));
    const PasswordAnswer password = prompter.password({true, 2});
    QCOMPARE(password.result, PasswordAnswer::Ok);
    QCOMPARE(password.password, QStringLiteral("geheim"));
    QCOMPARE(prompter.folder("Ordner", "/"), QStringLiteral("/data"));
    QCOMPARE(prompter.font(QFont(), "Schrift")->pointSize(), 12);

    // Every scripted answer was used and none of the questions was unanswered.
    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.unexpected(), 0);
    const auto& asked = prompter.asked();
    QCOMPARE(asked.size(), 5);
    QCOMPARE(asked[0].kind, ScriptedPrompter::Kind::Message);
    QCOMPARE(asked[0].message.buttons, Buttons::YesNoHelp);
    QCOMPARE(asked[0].message.helpContext, 25001);
    QCOMPARE(asked[0].message.kind, MessageKind::Confirmation);
    QCOMPARE(asked[1].file.filter, QStringLiteral("Fimbrel Datenbank (*.fmz)"));
    QCOMPARE(asked[2].password.attempt, 2);
    QCOMPARE(prompter.messages(), QStringList{"Wirklich beenden?"});
}

// clang-format off
void TestPrompter::dryScriptAnswersNoAndCounts_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("answer");

    // With an empty script each question gets the negative answer and is counted as unexpected: No
    // where offered, otherwise Cancel; an empty file name, no font and Abort for a password. The
    // four calls below give 4.
    QTest::newRow("yes/no") << Buttons::YesNo << Answer::No;
    QTest::newRow("yes/no/help") << Buttons::YesNoHelp << Answer::No;
    QTest::newRow("yes/no/cancel") << Buttons::YesNoCancel << Answer::Cancel;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << Answer::Cancel;
}
// clang-format on

void TestPrompter::dryScriptAnswersNoAndCounts()
{
    QFETCH(Buttons, buttons);
    QFETCH(Answer, answer);
    ScriptedPrompter prompter;
    QCOMPARE(prompter.message({"Frage", {}, MessageKind::Confirmation, buttons}), answer);
    QCOMPARE(prompter.openFileName({}), QString());
    QVERIFY(!prompter.font(QFont(), {}).has_value());
    QCOMPARE(prompter.password({}).result, PasswordAnswer::Abort);
    QCOMPARE(prompter.unexpected(), 4);
}

void TestPrompter::okBoxNeedsNoScript()
{
    ScriptedPrompter prompter;
    // An error box with only OK needs no scripted answer and is not counted as unexpected.
    prompter.error("Datei nicht gefunden");
    prompter.answer(Answer::Ok).answer(Answer::Yes);
    prompter.information("Fertig."); // takes the scripted Ok
    QVERIFY(prompter.confirm("Speichern?", 25002));
    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.messages(), (QStringList{"Datei nicht gefunden", "Fertig.", "Speichern?"}));
    QCOMPARE(prompter.asked()[0].message.kind, MessageKind::Error);

    // clear() empties the record of questions asked.
    prompter.clear();
    QVERIFY(prompter.asked().isEmpty());
}

void TestPrompter::wrongKindOfAnswerStaysForItsQuestion()
{
    ScriptedPrompter prompter;
    prompter.answerFile("/x.fmz");
    // The queued file answer does not fit a confirmation, so it stays in the queue. The
    // confirmation gets No and counts as unexpected, and the later save dialog takes the file
    // answer.
    QVERIFY(!prompter.confirm("Löschen?", 25006)); // expected a file dialog first
    QCOMPARE(prompter.unexpected(), 1);
    QCOMPARE(prompter.saveFileName({}), QStringLiteral("/x.fmz"));
    QVERIFY(prompter.scriptDone());
}

// clang-format off
void TestPrompter::guardTurnsErrorsIntoMessages_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");

    // which picks the exception thrown. A FileError adds a blank line and "Datei: " with the path,
    // a std::exception shows what(), and any other thrown value gets a generic text.
    QTest::newRow("file error names its file") << 0 << "Datei nicht gefunden\n\nDatei: /x.fmz";
    QTest::newRow("registry error") << 1 << "Ungültiger Datentyp für 'Width'.";
    QTest::newRow("other exception") << 2 << "kaputt";
    QTest::newRow("anything thrown") << 3 << "Unbekannter Fehler.";
}
// clang-format on

void TestPrompter::guardTurnsErrorsIntoMessages()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    ScriptedPrompter prompter;
    bool finished = false;
    const bool ran = runGuarded(prompter, [&] {
        switch (which) {
        case 0:
            throw FileError(ENOENT, "/x.fmz");
        case 1:
            throw RegistryError("Ungültiger Datentyp für 'Width'.");
        case 2:
            throw std::runtime_error("kaputt");
        default:
            throw 42;
        }
        // Never reached, because every case throws; finished stays false.
        finished = true;
    });
    QVERIFY(!ran);
    QVERIFY(!finished);
    QCOMPARE(prompter.messages(), QStringList{text});
    const Message& shown = prompter.asked().first().message;
    QCOMPARE(shown.kind, MessageKind::Error);
    QCOMPARE(shown.buttons, Buttons::Ok);
    // The error box has no caption of its own and only an OK button.
    QCOMPARE(shown.caption, QString());
}

void TestPrompter::guardPassesNormalRun()
{
    ScriptedPrompter prompter;
    int calls = 0;
    // A run that throws nothing returns true and shows no message.
    QVERIFY(runGuarded(prompter, [&] { ++calls; }));
    QCOMPARE(calls, 1);
    QVERIFY(prompter.asked().isEmpty());
}

// clang-format off
void TestPrompter::qtBoxGermanButtons_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Answer>("answer");

    // The ampersands mark keyboard shortcuts and are part of the button texts as Qt reports them.
    QTest::newRow("ok") << Buttons::Ok << "OK" << QStringList{"OK"} << Answer::Ok;
    QTest::newRow("ok/help") << Buttons::OkHelp << "OK" << QStringList{"OK", "&Hilfe"} << Answer::Ok;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << "Abbrechen" << QStringList{"OK", "Abbrechen"} << Answer::Cancel;
    QTest::newRow("yes/no") << Buttons::YesNo << "&Nein" << QStringList{"&Ja", "&Nein"} << Answer::No;
    QTest::newRow("yes/no/help") << Buttons::YesNoHelp << "&Ja" << QStringList{"&Ja", "&Nein", "&Hilfe"} << Answer::Yes;
    QTest::newRow("yes/no/cancel") << Buttons::YesNoCancel << "Abbrechen"
                                   << QStringList{"&Ja", "&Nein", "Abbrechen"} << Answer::Cancel;
}
// clang-format on

void TestPrompter::qtBoxGermanButtons()
{
    QFETCH(Buttons, buttons);
    QFETCH(QString, press);
    QFETCH(QStringList, texts);
    QFETCH(Answer, answer);

    QtPrompter prompter;
    QStringList shown;
    pressInNextBox(press, &shown);
    QCOMPARE(prompter.message({"Frage", "Titel", MessageKind::Confirmation, buttons}), answer);
    // texts.first() is "OK" or "&Ja", so Enter picks the positive answer.
    QCOMPARE(shown.takeLast(), "default " + texts.first()); // Enter answers OK or Yes
    // Both lists are sorted, because the order of buttons() follows the platform's button layout.
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
}

void TestPrompter::qtHelpKeepsQuestionOpen()
{
    QtPrompter prompter;
    QStringList secondShowing;
    // Pressing help must not end the question. The follow-up press runs on the same question shown
    // again and answers No, so confirm returns false.
    pressInNextBox("&Hilfe", nullptr, [&] { pressInNextBox("&Nein", &secondShowing); });
    QVERIFY(!prompter.confirm("Eintrag löschen?", 25006));
    QCOMPARE(secondShowing.size(), 4); // the same question came back: 3 buttons + default
}

void TestPrompter::qtDefaultNoAnswersEnterWithNo()
{
    QtPrompter prompter;
    QString defaultButton;
    // The std::function calls itself to try again. Capturing it by reference is enough, because
    // message() blocks until the box is answered.
    std::function<void()> pressEnter = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(0, pressEnter); // not shown yet
            return;
        }
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, pressEnter);
    Message question{"Datei ersetzen?", {}, MessageKind::Confirmation, Buttons::YesNo};
    // defaultNo makes No the default button, so Return answers No.
    question.defaultNo = true;
    QCOMPARE(prompter.message(question), Answer::No);
    QCOMPARE(defaultButton, QStringLiteral("&Nein"));
}

// clang-format off
void TestPrompter::qtHelpOpensGuideAtContext_data()
{
    QTest::addColumn<int>("context");
    // The errors that carry a help context: no search text, and the
    // editor's missing data, missing actor name, no actor selected.
    QTest::newRow("no search text") << 25003;
    QTest::newRow("editor: not enough data") << 25009;
    QTest::newRow("editor: no actor name") << 25010;
    QTest::newRow("editor: no actor selected") << 25011;
}
// clang-format on

void TestPrompter::qtHelpOpensGuideAtContext()
{
    QFETCH(int, context);
    // The build puts the user guide beside the tests as it does beside the program.
    const QString guide = QCoreApplication::applicationDirPath() + "/docs/userguide.html";
    QFile guideFile(guide);
    QVERIFY(guideFile.open(QIODevice::ReadOnly));
    // The guide must contain an id anchor for each context number, or the opened link would lead
    // nowhere.
    QVERIFY2(guideFile.readAll().contains(QStringLiteral("id=\"%1\"").arg(context).toLatin1()),
             "the guide has a place for the context");

    QtPrompter prompter;
    m_urls.opened.clear();
    QStringList firstShowing;
    QStringList secondShowing;
    // Help is pressed first, then OK on the box shown again after help.
    pressInNextBox("&Hilfe", &firstShowing, [&] { pressInNextBox("OK", &secondShowing); });
    Message error{"Sie müssen erst einen Darsteller auswählen!", {}, MessageKind::Error, Buttons::OkHelp};
    error.helpContext = context;
    QCOMPARE(prompter.message(error), Answer::Ok);

    QCOMPARE(firstShowing.size(), 3); // OK, Hilfe, default OK
    // After help the same box comes back with the same buttons and default.
    QCOMPARE(secondShowing, firstShowing);
    QCOMPARE(m_urls.opened.size(), 1);
    // Exactly one file URL was opened: the guide, with the context number as fragment, for example
    // #25003 for context 25003.
    QCOMPARE(m_urls.opened.first().toLocalFile(), QFileInfo(guide).absoluteFilePath());
    QCOMPARE(m_urls.opened.first().fragment(), QString::number(context));
}

// The reminder's text: a first line and one line per overdue entry, each
// ended by a bare carriage return.
QString reminderLike(int lines, int nameLength = 20)
{
    // Each line ends with a bare '\r'. The dialog shows it as '\n', which is why the test converts
    // the text before comparing.
    QString text = QStringLiteral("Folgende Filme sind zu lang Verliehen:\r");
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("(%1) Nr.: %1 / Name: %2 / An: Max Becker / Seit: 01.02.2021, 1200 Tage.\r")
                    .arg(i)
                    .arg(QString(nameLength, QLatin1Char('x')));
    return text;
}

// clang-format off
void TestPrompter::qtLongMessageFitsTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");

    // Three lines still fit a QMessageBox. Ninety-four lines are too tall and one line of 2000
    // characters is too wide, so both are shown in a scrolling text field.
    QTest::newRow("a few lines stay a message box") << reminderLike(3) << false;
    QTest::newRow("94 lines") << reminderLike(94) << true;
    QTest::newRow("5,000 lines") << reminderLike(5000) << true;
    QTest::newRow("one line wider than the screen") << reminderLike(1, 2000) << true;
}
// clang-format on

void TestPrompter::qtLongMessageFitsTheScreen()
{
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QtPrompter prompter;
    QRect frame;
    QString title;
    QString fieldText;
    bool onTop = false;
    bool scrollable = false;
    bool wasMessageBox = false;
    QStringList buttons;
    std::function<void()> answerWhenShown = [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            QTimer::singleShot(0, answerWhenShown);
            return;
        }
        frame = window->frameGeometry();
        title = window->windowTitle();
        onTop = window->windowFlags() & Qt::WindowStaysOnTopHint;
        // Button texts come from all buttons in the window, whether it is a message box or a
        // dialog.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            buttons << button->text();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            wasMessageBox = true;
            fieldText = box->text();
        } else if (auto* field = window->findChild<QPlainTextEdit*>()) {
            fieldText = field->toPlainText();
            // Many lines give a vertical scroll range above zero. A single overlong line wraps
            // instead, so fewer than 5 text blocks are also accepted.
            scrollable = field->verticalScrollBar()->maximum() > 0
                         || field->document()->blockCount() < 5; // one long line wraps
        }
        // Enter answers OK, whatever has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
    };
    QTimer::singleShot(0, answerWhenShown);

    Message reminder{text, "Erinnerung", MessageKind::Information, Buttons::Ok};
    reminder.alwaysOnTop = true;
    QCOMPARE(prompter.message(reminder), Answer::Ok);

    QCOMPARE(title, QStringLiteral("Erinnerung"));
    QVERIFY(onTop);
    QCOMPARE(fieldText, shown);
    QCOMPARE(buttons, QStringList{"OK"});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole window frame, not just its content, must lie within the screen's available area.
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1x%2 at %3,%4 on a %5x%6 screen")
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    // Only texts that need scrolling leave the QMessageBox for the dialog with a text field.
    QCOMPARE(wasMessageBox, !scrolls);
    if (scrolls)
        QVERIFY(scrollable);
}

void TestPrompter::qtPasswordNeedsDialog()
{
    QtPrompter prompter;
    // Without a password dialog set, QtPrompter answers Abort instead of asking.
    QCOMPARE(prompter.password({}).result, PasswordAnswer::Abort);
    prompter.setPasswordDialog([](QWidget*, const PasswordRequest& request) {
        // The callback returns the attempt number as the password, which proves the request
        // reaches the dialog unchanged.
        return PasswordAnswer{PasswordAnswer::Ok, QString::number(request.attempt)};
    });
    PasswordRequest request;
    request.attempt = 3;
    QCOMPARE(prompter.password(request).password, QStringLiteral("3"));
}

void TestPrompter::qtProgramIconReplacesKindIcon()
{
    // A solid red application icon makes the shown pixmap easy to recognise by its centre pixel.
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(red));
    QtPrompter prompter;
    for (bool programIcon : {true, false}) {
        Message message{"Erinnerung", "Titel"};
        message.programIcon = programIcon;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QImage shown;
        // The timer is set again in each pass, because each message() call blocks in its own modal
        // loop; accept() ends that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            icon = box->icon();
            shown = box->iconPixmap().toImage();
            box->accept();
        });
        prompter.message(message);
        if (programIcon) {
            // With programIcon set, the box has no kind icon and shows the application icon as its
            // pixmap instead. Without it, the message's default kind shows the Information icon.
            QCOMPARE(icon, QMessageBox::NoIcon);
            QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
        } else {
            QCOMPARE(icon, QMessageBox::Information);
        }
    }
    // The icon is reset so tests run after this one see no application icon.
    QApplication::setWindowIcon(QIcon());
}

// QTEST_MAIN provides main; the message boxes and dialogs need the widgets application it creates.
QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
