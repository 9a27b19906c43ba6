#include "QtPrompter.h"

#include "platform/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace platform {

namespace {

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

QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// Texts may separate lines with a bare carriage return.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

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
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void showHelp(int helpContext)
{
    const QString guide = programFolder() + QStringLiteral("docs/userguide.html");
    if (helpContext == 0 || !QFileInfo::exists(guide))
        return;
    QUrl url = QUrl::fromLocalFile(guide);
    url.setFragment(QString::number(helpContext));
    QDesktopServices::openUrl(url);
}

QtPrompter::QtPrompter(QWidget* parent)
    : m_parent(parent)
{
}

Answer QtPrompter::message(const Message& message)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(captionOr(message.caption));
    box.setText(displayText(message.text));
    box.setIcon(iconFor(message.kind));
    if (message.alwaysOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QHash<QAbstractButton*, Answer> answers;
    QPushButton* first = nullptr;   // "OK" or "&Ja": the default
    auto add = [&](const QString& text, QMessageBox::ButtonRole role, Answer answer) {
        QPushButton* button = box.addButton(text, role);
        answers.insert(button, answer);
        if (!first)
            first = button;
        return button;
    };

    QPushButton* help = nullptr;
    switch (message.buttons) {
    case Buttons::Ok:
    case Buttons::OkHelp:
        box.setEscapeButton(add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok));
        if (message.buttons == Buttons::OkHelp)
            help = box.addButton(QStringLiteral("&Hilfe"), QMessageBox::HelpRole);
        break;
    case Buttons::OkCancel:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok);
        box.setEscapeButton(add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, Answer::Cancel));
        break;
    case Buttons::YesNo:
    case Buttons::YesNoHelp:
        add(QStringLiteral("&Ja"), QMessageBox::YesRole, Answer::Yes);
        box.setEscapeButton(add(QStringLiteral("&Nein"), QMessageBox::NoRole, Answer::No));
        if (message.buttons == Buttons::YesNoHelp)
            help = box.addButton(QStringLiteral("&Hilfe"), QMessageBox::HelpRole);
        break;
    case Buttons::YesNoCancel:
        add(QStringLiteral("&Ja"), QMessageBox::YesRole, Answer::Yes);
        add(QStringLiteral("&Nein"), QMessageBox::NoRole, Answer::No);
        box.setEscapeButton(add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, Answer::Cancel));
        break;
    }
    box.setDefaultButton(first);

    // Help leaves the question open: show the guide and ask again.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            showHelp(message.helpContext);
            continue;
        }
        if (clicked && answers.contains(clicked))
            return answers.value(clicked);
        const bool okOnly = message.buttons == Buttons::Ok || message.buttons == Buttons::OkHelp;
        return okOnly ? Answer::Ok : Answer::Cancel;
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
    if (!ok)
        return std::nullopt;
    return chosen;
}

PasswordAnswer QtPrompter::password(const PasswordRequest& request)
{
    if (!m_passwordDialog)
        return {PasswordAnswer::Abort, {}};
    return m_passwordDialog(m_parent, request);
}

} // namespace platform
