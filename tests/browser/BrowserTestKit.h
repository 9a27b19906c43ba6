#pragma once

// Fixture pieces for the browser tests: records, working copies written
// with the store's own codec, a settings record with the program's
// defaults for the list and the tree, and a shell that records what it was
// asked to show.

#include "browser/BrowserShell.h"

#include "settings/ConfigT.h"
#include "store/FilmRecord.h"
#include "store/WorkingCopy.h"

#include "platform/OleDate.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

namespace testkit {

// Noon on a fixed day, so "days lent" does not depend on the clock.
inline double fixedNow()
{
    return platform::toOleDate(QDate(2024, 3, 1), QTime(12, 0));
}

inline store::FilmRecord film(qint32 nr, const QString& name)
{
    store::FilmRecord r;
    r.Nr = nr;
    r.Name = name;
    r.InUse = true;
    r.Genre = QStringLiteral("Drama");
    r.Format = QStringLiteral("DVD");
    r.Quelle = QStringLiteral("Kauf");
    r.Herkunft = QStringLiteral("USA");
    r.Regisseur = QStringLiteral("Regie A");
    r.GetOutTo = QStringLiteral("Nicht verliehen.");
    r.Jahr = 1999;
    r.Fsk = 12;
    r.Note = 5;
    return r;
}

inline store::FilmRecord lentFilm(qint32 nr, const QString& name, const QString& to, double days,
                                  double now = fixedNow())
{
    store::FilmRecord r = film(nr, name);
    r.GetOut = true;
    r.GetOutTo = to;
    r.GetOutAt = now - days;
    return r;
}

inline store::FilmRecord headerRecord()
{
    store::FilmRecord r;
    r.Nr = store::HeaderNr;
    r.InUse = false;
    return r;
}

// Header record first, as every database file starts.
inline void writeWorkingCopy(const QString& path, const QList<store::FilmRecord>& entries,
                             bool withHeader = true)
{
    store::WorkingCopy::createEmpty(path);
    store::WorkingCopy copy(path);
    if (withHeader)
        copy.append(headerRecord());
    for (const store::FilmRecord& entry : entries)
        copy.append(entry);
}

// The program's defaults for everything the list page reads.
inline ConfigT browserConfig()
{
    ConfigT c;
    const bool shown[26] = {true, true, true, true, true, false, false, false, true, false, false,
                            true, true, false, true, false, false, false, false, false, false,
                            false, false, false, false, false};
    const int widths[26] = {50, 215, 85, 80, 63, 100, 40, 30, 35, 70, 80, 66, 30,
                            66, 25, 68, 65, 85, 65, 59, 86, 66, 40, 75, 175, 80};
    for (int i = 0; i < 26; ++i) {
        c.viewColumn[std::size_t(i)] = shown[i];
        c.columnWidth[std::size_t(i)] = widths[i];
    }
    c.columnPositions = QStringLiteral("-1,0,1,2,3,14,4,8,11,12,");
    c.showContaintsTree = true;
    c.containtsTreeItems = QStringLiteral("++++++++++");
    c.containtsTreeWidth = 115;
    c.longestGetout = 30;
    c.ignoreInfo = QStringLiteral("Unbekannt");
    c.informLongestGetout = true;
    c.highlightLongestGetout = true;
    c.displayGridlines = true;
    return c;
}

class RecordingShell : public browser::BrowserShell {
public:
    QMap<platform::Panel, QString> panelText;
    QMap<platform::Panel, platform::StatusIcon> panelIcon;
    bool changedPanelButton = false;
    bool saveEnabled = false;
    QString lendingCaption;
    QStringList calls;                     // beginProgress, endProgress, closeSplash, writeSettings
    QList<QPair<QString, QString>> messages;   // Nachricht: text, caption
    QStringList errors;
    int progressMaximum = -1;
    std::function<void()> onKeepAlive;

    int count(const char* call) const { return calls.count(QLatin1String(call)); }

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
    void setProgress(int) override {}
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

} // namespace testkit
