/*
 * Carries out the program's questions and pickers through Qt. message() first normalises the line
 * ends and measures the text against the screen of the parent window, or of the primary screen
 * without one; text that would not fit goes to LongMessageDialog, and other text gets a
 * QMessageBox built from the button list of buttonsOf, with a map from each pushed button to its
 * answer. Open and save requests share one QFileDialog helper that differs only in its mode, while
 * folder and font use Qt's static dialogs. Passwords go to a callback set from outside. Every
 * dialog is parented to m_parent, which setParent can change between calls.
 */
#include "QtPrompter.h"

#include "platform/Paths.h"
#include "platform/widgets/LongMessageDialog.h"
#include "platform/widgets/MessageButtons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QIcon>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace platform {

namespace {

// Any kind not listed here falls back to the Information icon, through the default branch.
QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Information:
    default:
        return QMessageBox::Information;
    }
}

// Goes through iconFor, so the long-message window shows the same picture the message box would,
// taken from the application style.
QIcon standardIconFor(MessageKind kind)
{
    switch (iconFor(kind)) {
    case QMessageBox::Warning:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case QMessageBox::Critical:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case QMessageBox::Question:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

// The program's own icon, for the boxes that ask for it (Nachricht).
QIcon programIcon()
{
    return QGuiApplication::windowIcon();
}

QString captionOr(const QString& caption)
{
    // An empty caption falls back to the application's display name.
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// Texts may separate lines with a bare carriage return.
QString displayText(QString text)
{
    // CRLF must be replaced before a lone CR, or "a\r\nb" would become "a\n\nb" with an empty line
    // between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Example: folder "C:/x" and file "a.rtf" give "C:/x/a.rtf"; with one part empty the other stands
// alone, and with both empty the result is empty.
QString startPath(const FileRequest& request)
{
    if (request.fileName.isEmpty())
        return request.folder;
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

QString runFileDialog(QWidget* parent, const FileRequest& request, bool saving)
{
    QFileDialog dialog(parent, request.title, startPath(request));
    // The filter arrives as one string with ";;" between entries, while setNameFilters wants a
    // list.
    if (!request.filter.isEmpty())
        dialog.setNameFilters(request.filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The callers ask their own questions about an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled dialog gives an empty string; otherwise the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void showHelp(int helpContext)
{
    const QString guide = programFolder() + QStringLiteral("docs/userguide.html");
    // The guide path is the program folder with "docs/userguide.html" appended directly. Context 0
    // means no topic, and a missing guide opens nothing either, without a word.
    if (helpContext == 0 || !QFileInfo::exists(guide))
        return;
    QUrl url = QUrl::fromLocalFile(guide);
    // The context number becomes the anchor: context 120 opens ".../userguide.html#120".
    url.setFragment(QString::number(helpContext));
    QDesktopServices::openUrl(url);
}

QtPrompter::QtPrompter(QWidget* parent)
    : m_parent(parent)
{
}

Answer QtPrompter::message(const Message& message)
{
    const QString text = displayText(message.text);
    // Without a screen at all the ordinary message box is used, since there is nothing to measure
    // against.
    QScreen* screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
    if (screen
        && !LongMessageDialog::fitsInMessageBox(text, QApplication::font("QMessageBox"),
                                                screen->availableGeometry().size())) {
        LongMessageDialog window(
            m_parent, captionOr(message.caption),
            message.programIcon && !programIcon().isNull() ? programIcon() : standardIconFor(message.kind),
            text, message.buttons, message.helpContext);
        if (message.alwaysOnTop)
            window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return window.ask();
    }

    QMessageBox box(m_parent);
    box.setWindowTitle(captionOr(message.caption));
    box.setText(text);
    if (message.programIcon && !programIcon().isNull())
        box.setIconPixmap(programIcon().pixmap(32, 32));
    else
        box.setIcon(iconFor(message.kind));
    if (message.alwaysOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Help gets no entry in the map and is kept apart, so clicking it can never end the question.
    QHash<QAbstractButton*, Answer> answers;
    QAbstractButton* help = nullptr;
    for (const MessageButton& item : buttonsOf(message.buttons)) {
        QPushButton* button = box.addButton(item.text, QMessageBox::ButtonRole(item.role));
        if (item.help) {
            help = button;
            continue;
        }
        answers.insert(button, item.answer);
        // A question about replacing something answers Enter with "&Nein".
        const bool isDefault = message.defaultNo ? item.answer == Answer::No : item.isDefault;
        if (isDefault)
            box.setDefaultButton(button);
        if (item.isEscape)
            box.setEscapeButton(button);
    }

    // Help leaves the question open: show the guide and ask again.
    for (;;) {
        // The return value of exec is not used; only the clicked button decides.
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            showHelp(message.helpContext);
            continue;
        }
        if (clicked && answers.contains(clicked))
            return answers.value(clicked);
        // No mapped button was clicked: Ok and OkHelp give Ok, every other set gives Cancel.
        return closedAnswer(message.buttons);
    }
}

QString QtPrompter::openFileName(const FileRequest& request)
{
    return runFileDialog(m_parent, request, false);
}

QString QtPrompter::saveFileName(const FileRequest& request)
{
    return runFileDialog(m_parent, request, true);
}

QString QtPrompter::folder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(m_parent, title, startFolder);
}

std::optional<QFont> QtPrompter::font(const QFont& initial, const QString& title)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_parent, title);
    // ok stays false when the dialog is cancelled, which gives an empty optional rather than the
    // initial font.
    if (!ok)
        return std::nullopt;
    return chosen;
}

PasswordAnswer QtPrompter::password(const PasswordRequest& request)
{
    // Checked on each call, because setPasswordDialog may never have been called.
    if (!m_passwordDialog)
        return {PasswordAnswer::Abort, {}};
    return m_passwordDialog(m_parent, request);
}

} // namespace platform
