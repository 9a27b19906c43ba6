/*
 * Builds and runs the modal password prompt of a protected database. The dialog ends with one of
 * three result codes set by its buttons, and answer() maps that code to a platform::PasswordAnswer
 * result. showPasswordPrompt creates a fresh dialog for each request, shows or hides the read-only
 * hint, centres the dialog and runs it. It returns the result, and the password only for Ok.
 */
#include "store/widgets/PasswordDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace store {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void centreOnScreen(QWidget* window, QWidget* parent)
{
    // Centres on the parent's screen, or on the primary one, not on the parent itself. With no
    // screen, the position is left as it is.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

// A title hint combined with CustomizeWindowHint leaves the frame without close, minimise or
// maximise buttons, so the dialog ends only through its buttons or Escape.
PasswordDialog::PasswordDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TPwForm"));
    setWindowTitle(QStringLiteral("Datenbank ist Passwortgeschützt!"));
    setModal(true);

    Label1 = plainLabel(QStringLiteral("Geben Sie bitte das Passwort ein."), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = plainLabel(QStringLiteral("Datenbank kann ohne Passwort im NUR LESEN Modus "), this);
    // The hint names the button as the user reads it: the "&" of "&Ok" only
    // marks its mnemonic.
    Label3 = plainLabel(QStringLiteral("geladen werden. Drücken Sie hierzu einfach auf \"Ok\"."), this);

    Passwort = new QLineEdit(this);
    Passwort->setEchoMode(QLineEdit::Password);
    // "*" for every character, whatever the style would draw.
    Passwort->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    Button3 = new QPushButton(QStringLiteral("&Beenden"), this);
    // Enter in the edit presses the default button.
    Button1->setDefault(true);
    // Without auto-default, a focused Abbrechen or Beenden button does not take Enter away from
    // Ok.
    Button2->setAutoDefault(false);
    Button3->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &PasswordDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(AbortResult); });
    connect(Button3, &QPushButton::clicked, this, &PasswordDialog::Button3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Passwort);
    layout->addLayout(buttons);
    // The fixed size follows the layout, so hiding the two hint labels shrinks the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Passwort->setFocus();
}

void PasswordDialog::setReadOnlyHintVisible(bool visible)
{
    Label2->setVisible(visible);
    Label3->setVisible(visible);
}

platform::PasswordAnswer::Result PasswordDialog::answer() const
{
    switch (result()) {
    case Accepted:
        return platform::PasswordAnswer::Ok;
    case QuitResult:
        return platform::PasswordAnswer::Quit;
    // Escape gives Rejected, which maps to Abort just as AbortResult does.
    default:
        return platform::PasswordAnswer::Abort;
    }
}

void PasswordDialog::Button1Click()
{
    m_enteredPassword = Passwort->text();
    accept();
}

void PasswordDialog::Button3Click()
{
    done(QuitResult);
}

platform::PasswordAnswer showPasswordPrompt(QWidget* parent, const platform::PasswordRequest& request)
{
    PasswordDialog form(parent);
    form.setReadOnlyHintVisible(request.showReadOnlyHint);
    // The dialog is sized before it is centred, so the centre is worked out from its final frame.
    form.adjustSize();
    centreOnScreen(&form, parent);
    form.exec();

    platform::PasswordAnswer answer;
    answer.result = form.answer();
    // m_enteredPassword is set only by Ok, and only an Ok answer carries it.
    if (answer.result == platform::PasswordAnswer::Ok)
        answer.password = form.enteredPassword();
    return answer;
}

} // namespace store
