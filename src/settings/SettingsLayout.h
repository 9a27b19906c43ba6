/*
 * Orders the stored settings as follows: the booleans, the numbered column flags, the integers and
 * bytes, the numbered column widths, the recent files, the remaining texts, and finally five
 * values per font slot. A reader stops at the first value it cannot read, so the position of a
 * call here decides which later values a damaged registry leaves unread. Adding a setting takes
 * one new visitor call at the right place, with the capacity its field holds. cutToCapacity is the
 * text cut that both the reader and the writer apply.
 */
#pragma once

#include "ConfigT.h"

#include <QString>

// The one list of stored settings, in the order they are read and written.
// Reader and writer walk the same list, so the two orders cannot drift
// apart. Config is ConfigT for reading and const ConfigT for writing; the
// visitor gets boolean/integer/byte/text calls with the registry value
// name, the field and (for texts) its capacity.
namespace settingsLayout {

// A negative capacity makes cutToCapacity return the text whole. It is used only for "Last Picture
// folder".
inline constexpr qsizetype Unlimited = -1;

// Builds a value name from a Latin-1 base and a number; for example, ("View Column ", 3) gives
// "View Column 3".
inline QString numbered(const char* base, int number)
{
    return QString::fromLatin1(base) + QString::number(number);
}

// When Config is const, the fields reach the visitor as const references, so a writing visitor
// must take its values by value or by const reference.
template <typename Config, typename Visitor>
void forEachSetting(Config& c, Visitor& visit)
{
    visit.boolean(QStringLiteral("Security Questions"), c.securityQuestions);
    visit.boolean(QStringLiteral("Save Position"), c.savePosition);
    visit.boolean(QStringLiteral("Database Autosave"), c.saveDatabaseAutosave);
    visit.boolean(QStringLiteral("Inform Longest Getout"), c.informLongestGetout);
    visit.boolean(QStringLiteral("Highlight Longest Getout"), c.highlightLongestGetout);
    visit.boolean(QStringLiteral("Show startup Tips"), c.showStartupTips);
    visit.boolean(QStringLiteral("Display Browser Thumbnails"), c.displayBrowserThumbnails);
    visit.boolean(QStringLiteral("Display Baloon Info"), c.displayBaloonInfo);
    visit.boolean(QStringLiteral("Save Searchstate"), c.saveSearchstate);
    visit.boolean(QStringLiteral("Display Searchtool"), c.displaySearchtool);
    visit.boolean(QStringLiteral("Load last Database"), c.loadLastDatabase);
    visit.boolean(QStringLiteral("Mark Entrys for add Cover"), c.markEntrysForAddCover);
    visit.boolean(QStringLiteral("Display Detailinfo"), c.displayDetailinfo);
    visit.boolean(QStringLiteral("Display Gridlines"), c.displayGridlines);
    visit.boolean(QStringLiteral("Automatic Word Wrap"), c.automaticWordWrap);
    visit.boolean(QStringLiteral("Use Proxy"), c.useProxy);
    visit.boolean(QStringLiteral("Show ContaintsTree"), c.showContaintsTree);

    // The names run from "View Column 0" up to one below ColumnCount and index viewColumn in step.
    for (int n = 0; n < ConfigT::ColumnCount; ++n)
        visit.boolean(numbered("View Column ", n), c.viewColumn[n]);

    visit.integer(QStringLiteral("Longest Getout"), c.longestGetout);
    visit.integer(QStringLiteral("Main Top"), c.mainTop);
    visit.integer(QStringLiteral("Main Left"), c.mainLeft);
    visit.integer(QStringLiteral("Main Height"), c.mainHeight);
    visit.integer(QStringLiteral("Main Width"), c.mainWidth);
    // These are handed over as quint8 fields, so the reader keeps only the low eight bits of what
    // the registry holds.
    visit.byte(QStringLiteral("Baloon Time"), c.baloonTime);
    visit.byte(QStringLiteral("Window State"), c.windowState);
    visit.integer(QStringLiteral("Thumbnail Size"), c.thumbnailSize);
    visit.integer(QStringLiteral("Port"), c.port);
    visit.integer(QStringLiteral("Proxy Port"), c.proxyPort);
    visit.integer(QStringLiteral("ContaintsTree Width"), c.containtsTreeWidth);
    visit.integer(QStringLiteral("Online Results Width"), c.onlineResultsWidth);

    for (int n = 0; n < ConfigT::ColumnCount; ++n)
        visit.integer(numbered("Column Width ", n), c.columnWidth[n]);

    // The recent files run from "Last load 0" upwards, each cut to PathLength.
    for (int n = 0; n < ConfigT::RecentCount; ++n)
        visit.text(numbered("Last load ", n), c.lastLoad[n], ConfigT::PathLength);

    visit.text(QStringLiteral("Ignore Info"), c.ignoreInfo, ConfigT::PathLength);
    visit.text(QStringLiteral("Temp Directory"), c.tempDirectory, ConfigT::PathLength);
    visit.text(QStringLiteral("Download Directory"), c.downloadDirectory, ConfigT::PathLength);
    visit.text(QStringLiteral("Last databasefile"), c.lastDatabasefile, ConfigT::PathLength);
    visit.text(QStringLiteral("Column Positions"), c.columnPositions, ConfigT::PathLength);
    // This one is stored and read back at any length.
    visit.text(QStringLiteral("Last Picture folder"), c.lastPictureFolder, Unlimited);
    visit.text(QStringLiteral("Username"), c.username, ConfigT::CredentialLength);
    visit.text(QStringLiteral("Passwort"), c.passwort, ConfigT::CredentialLength);
    visit.text(QStringLiteral("Host"), c.host, ConfigT::HostLength);
    visit.text(QStringLiteral("Proxy Host"), c.proxyHost, ConfigT::HostLength);
    visit.text(QStringLiteral("Proxy Username"), c.proxyUsername, ConfigT::CredentialLength);
    visit.text(QStringLiteral("Proxy Passwort"), c.proxyPasswort, ConfigT::CredentialLength);
    // The capacity equals the number of tree categories, so a longer stored text keeps exactly one
    // mark per category.
    visit.text(QStringLiteral("ContaintsTree Items"), c.containtsTreeItems, ConfigT::TreeItemsLength);

    // Each slot adds five values; for example, slot 1 gives "Charset 1", "Color 1", "Height 1",
    // "Name 1" and "Size 1". The slot's pitch is not in this list.
    for (int n = 0; n < ConfigT::FontSlotCount; ++n) {
        auto& slot = c.fonts[n];
        visit.byte(numbered("Charset ", n), slot.charset);
        visit.integer(numbered("Color ", n), slot.color);
        visit.integer(numbered("Height ", n), slot.height);
        visit.text(numbered("Name ", n), slot.name, ConfigT::FontNameLength);
        visit.integer(numbered("Size ", n), slot.size);
    }
}

// The record holds texts of fixed capacity; a longer text keeps its first
// characters. A surrogate pair is never split in half.
inline QString cutToCapacity(const QString& text, qsizetype capacity)
{
    // A negative capacity means unlimited, and a text that already fits is returned as it is.
    if (capacity < 0 || text.size() <= capacity)
        return text;
    qsizetype length = capacity;
    // When the last kept unit would be the first half of a pair, the cut moves one unit left. For
    // example, capacity 3 on "ab" followed by one emoji (four units in all) keeps "ab". Capacity 0
    // gives an empty text.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace settingsLayout
