/*
 * Builds a small dialog with a text field, a name field, a read-only output area and three
 * buttons. Konvertieren passes both fields to arrayDeclaration and shows the returned lines joined
 * by newlines. Felder leeren empties all three widgets, and Schliessen accepts the dialog. When
 * either field is empty, the error is reported through the Prompter and the output is left as it
 * was.
 */
#include "zup/widgets/DeveloperDialog.h"

#include "platform/Prompter.h"
#include "zup/ArrayDeclaration.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zup {

DeveloperDialog::DeveloperDialog(platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_text(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_output(new QPlainTextEdit(this))
{
    // The object names allow the dialog and its widgets to be looked up with findChild.
    setObjectName(QStringLiteral("TDev"));
    setWindowTitle(QStringLiteral("Entwickler Tool"));
    m_text->setObjectName(QStringLiteral("K_Text"));
    m_name->setObjectName(QStringLiteral("N_Array"));
    m_output->setObjectName(QStringLiteral("Ausgabe"));
    m_output->setReadOnly(true);
    // With no wrapping and a fixed-width font, each generated line stays on one row and its
    // columns stay aligned.
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setMinimumSize(460, 120);

    auto* fields = new QGridLayout;
    auto* textLabel = new QLabel(QStringLiteral("Zu Konvertierender Text"), this);
    auto* nameLabel = new QLabel(QStringLiteral("Array Name"), this);
    textLabel->setBuddy(m_text);
    nameLabel->setBuddy(m_name);
    fields->addWidget(textLabel, 0, 0);
    fields->addWidget(m_text, 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_name, 1, 1);

    auto* convert = new QPushButton(QStringLiteral("Konvertieren"), this);
    auto* clear = new QPushButton(QStringLiteral("Felder leeren"), this);
    auto* close = new QPushButton(QStringLiteral("Schliessen"), this);
    convert->setObjectName(QStringLiteral("AdvGlowButton1"));
    clear->setObjectName(QStringLiteral("AdvGlowButton2"));
    close->setObjectName(QStringLiteral("AdvGlowButton3"));
    // As the default button, Konvertieren is triggered when Enter is pressed in either field.
    convert->setDefault(true);
    connect(convert, &QPushButton::clicked, this, &DeveloperDialog::AdvGlowButton1Click);
    connect(clear, &QPushButton::clicked, this, &DeveloperDialog::AdvGlowButton2Click);
    // Schliessen calls accept, so exec returns QDialog::Accepted and not Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(convert);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);

    // Giving the layout the dialog as its parent installs it as the dialog's layout. The grid and
    // button rows added to it become its children.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_output);
    layout->addLayout(buttons);
}

void DeveloperDialog::AdvGlowButton1Click()
{
    // Both fields are required, and the check tests only for emptiness. A text made of spaces
    // passes.
    if (m_text->text().isEmpty() || m_name->text().isEmpty()) {
        m_prompter.error(QStringLiteral("Bitte alle Felder ausfüllen"));
        return;
    }
    // The previous output is replaced entirely, not appended to.
    m_output->setPlainText(arrayDeclaration(m_text->text(), m_name->text()).join(QLatin1Char('\n')));
}

void DeveloperDialog::AdvGlowButton2Click()
{
    // The output is cleared along with both inputs, so no result remains that belongs to fields
    // that are now empty.
    m_output->clear();
    m_text->clear();
    m_name->clear();
}

} // namespace zup
