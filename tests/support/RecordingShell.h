/*
 * A BrowserShell that stores what it is told in public fields for assertions: status text and icon
 * per panel, flags, the lending caption, messages and errors. The progress, splash and settings
 * events are logged by name in calls, in order. setProgress is ignored. keepAlive runs onKeepAlive
 * when a test has set one, so the test can act in the middle of a long operation.
 */
#pragma once

#include "browser/BrowserShell.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

// The main window as the browser sees it, recording what it was told.
class RecordingShell : public browser::BrowserShell {
public:
    QMap<platform::Panel, QString> panelText;
    QMap<platform::Panel, platform::StatusIcon> panelIcon;
    bool changedPanelButton = false;
    bool saveEnabled = false;
    QString lendingCaption;
    QStringList calls; // beginProgress, endProgress, closeSplash, writeSettings
    QList<QPair<QString, QString>> messages; // Nachricht: text, caption
    QStringList errors;
    // Stays -1 until beginProgress is called.
    int progressMaximum = -1;
    std::function<void()> onKeepAlive;

    // How often a named event was logged, e.g. count("endProgress").
    int count(const char* call) const { return calls.count(QLatin1String(call)); }

    // A later status for the same panel replaces the earlier text and icon.
    void setStatus(platform::Panel panel, const QString& text, platform::StatusIcon icon) override
    {
        panelText[panel] = text;
        panelIcon[panel] = icon;
    }
    void setChangedPanelAsButton(bool asButton) override { changedPanelButton = asButton; }
    void beginProgress(int maximum) override
    {
        calls << QStringLiteral("beginProgress");
        progressMaximum = maximum;
    }
    void setProgress(int) override { }
    void endProgress() override { calls << QStringLiteral("endProgress"); }
    void keepAlive() override
    {
        if (onKeepAlive)
            onKeepAlive();
    }
    void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    void setLendingCaption(const QString& caption) override { lendingCaption = caption; }
    void closeSplash() override { calls << QStringLiteral("closeSplash"); }
    void Nachricht(const QString& text, const QString& caption) override { messages.append({text, caption}); }
    void writeSettings() override { calls << QStringLiteral("writeSettings"); }
    void showError(const QString& text) override { errors << text; }
};

} // namespace testsupport
