#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>

// The settings record: one instance for the whole run, filled by
// LoadSettings and written back by WriteSettings. Every field carries the
// name of its registry value in the comment, because the rest of the
// program names settings that way ("Database Autosave", "Column Width 3").
//
// A value-initialised ConfigT{} (empty texts, zeros, false) is the state
// the record has before anything was loaded.

// Style flags of a font slot; kept in memory only, never stored.
struct FontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontStyles&) const = default;
};

// One stored font. The numbers keep the registry's encoding: colour as
// 0x00BBGGRR or 0xFF0000nn for system colour nn, height in pixels
// (negative: character height), size in points.
struct FontSlot {
    static constexpr quint8 DefaultCharset = 1;
    // The system colour for window text (system colour 8, high byte FF).
    static constexpr qint32 WindowTextColor = -16777208;
    enum Pitch : quint8 { PitchDefault = 0, PitchVariable = 1, PitchFixed = 2 };

    quint8 charset = 0; // "Charset N"
    qint32 color = 0; // "Color N"
    qint32 height = 0; // "Height N"
    QString name; // "Name N" (text 200)
    quint8 pitch = 0; // not stored
    qint32 size = 0; // "Size N"
    FontStyles style; // not stored

    bool operator==(const FontSlot&) const = default;
};

// The stored values the last ReadSettings could not read, each with what the
// record held in its place. WriteSettings leaves such a value alone in the
// registry until the record holds something else for it, so one unreadable
// value never spreads over the values read after it. Bookkeeping of the
// store, not a setting: it takes no part when records are compared.
struct UnreadSettings {
    QHash<QString, QVariant> heldInstead; // registry value name -> value held

    bool operator==(const UnreadSettings&) const { return true; }
};

struct ConfigT {
    static constexpr int RecentCount = 10;
    static constexpr int ColumnCount = 26;
    static constexpr int FontSlotCount = 3;

    // Capacities of the texts, in characters; longer stored texts are cut.
    static constexpr qsizetype PathLength = 255; // recent files, folders, "Ignore Info", "Column Positions"
    static constexpr qsizetype FontNameLength = 200;
    static constexpr qsizetype HostLength = 50; // "Host", "Proxy Host"
    static constexpr qsizetype CredentialLength = 30; // user names and passwords
    static constexpr qsizetype TreeItemsLength = 10; // "ContaintsTree Items"

    std::array<QString, RecentCount> lastLoad{}; // "Last load 0" .. "Last load 9"
    bool showContaintsTree = false; // "Show ContaintsTree"
    bool securityQuestions = false; // "Security Questions"
    bool savePosition = false; // "Save Position"
    bool saveDatabaseAutosave = false; // "Database Autosave"
    bool informLongestGetout = false; // "Inform Longest Getout"
    bool highlightLongestGetout = false; // "Highlight Longest Getout"
    bool showStartupTips = false; // "Show startup Tips"
    bool displayBrowserThumbnails = false; // "Display Browser Thumbnails"
    QString ignoreInfo; // "Ignore Info" (borrowers, each followed by ";")
    qint32 longestGetout = 0; // "Longest Getout" (days)
    qint32 mainTop = 0; // "Main Top"
    qint32 mainLeft = 0; // "Main Left"
    qint32 mainHeight = 0; // "Main Height"
    qint32 mainWidth = 0; // "Main Width"
    qint32 thumbnailSize = 0; // "Thumbnail Size"
    quint8 baloonTime = 0; // "Baloon Time" (seconds)
    quint8 windowState = 0; // "Window State": 0 maximised, 1 minimised, 2 normal
    bool automaticWordWrap = false; // "Automatic Word Wrap"
    bool displayBaloonInfo = false; // "Display Baloon Info"
    bool saveSearchstate = false; // "Save Searchstate"
    bool displaySearchtool = false; // "Display Searchtool"
    bool loadLastDatabase = false; // "Load last Database"
    QString downloadDirectory; // "Download Directory" (ends with "/")
    QString tempDirectory; // "Temp Directory" (ends with "/")
    QString lastDatabasefile; // "Last databasefile"
    std::array<FontSlot, FontSlotCount> fonts{}; // "Charset N", "Color N", "Height N", "Name N", "Size N"
    std::array<bool, ColumnCount> viewColumn{}; // "View Column 0" .. "View Column 25"
    std::array<qint32, ColumnCount> columnWidth{}; // "Column Width 0" .. "Column Width 25"
    QString columnPositions; // "Column Positions" (numbers, each followed by ",")
    QString lastPictureFolder; // "Last Picture folder" (no limit)
    bool markEntrysForAddCover = false; // "Mark Entrys for add Cover"
    bool displayDetailinfo = false; // "Display Detailinfo"
    bool displayGridlines = false; // "Display Gridlines"
    QString host; // "Host"
    qint32 port = 0; // "Port"
    QString username; // "Username"
    QString passwort; // "Passwort"
    bool useProxy = false; // "Use Proxy"
    QString proxyHost; // "Proxy Host"
    qint32 proxyPort = 0; // "Proxy Port"
    QString proxyUsername; // "Proxy Username"
    QString proxyPasswort; // "Proxy Passwort"
    QString containtsTreeItems; // "ContaintsTree Items" ("+" shown, else hidden)
    qint32 containtsTreeWidth = 0; // "ContaintsTree Width"
    qint32 onlineResultsWidth = 0; // "Online Results Width"

    // Changed by WriteSettings as values reach the registry.
    mutable UnreadSettings unread;

    bool operator==(const ConfigT&) const = default;
};
