#pragma once

#include "ConfigT.h"

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

// The settings dialog (form `TConfig`) without its widgets: the plain values
// its controls show, the copies between them and ConfigT (DatenSetzen,
// DatenSichern), the visibility rules and the rules of the fields that
// change the record at once.
namespace settings {

inline constexpr int TreeCategoryCount = ConfigT::TreeItemsLength;

// The content tree's categories in the order of "ContaintsTree Items".
QStringList treeCategories();

struct SettingsValues {
    // Page "Allgemein"
    bool secAsk = false; // "Security Questions"
    bool loadLast = false; // "Load last Database"
    bool autoSave = false; // "Database Autosave"
    bool showTip = false; // "Show startup Tips"
    bool infoGetOut = false; // "Inform Longest Getout"
    QString ignoreInfo; // "Ignore Info"
    int longestGetOut = 1; // "Longest Getout"
    QString tempDir; // "Temp Directory"
    QString coverDirectory; // "Download Directory"

    // Page "Optische Einstellungen"
    std::array<bool, ConfigT::ColumnCount> view{}; // "View Column N"
    bool savePos = false; // "Save Position"
    bool suchtoolMerken = false; // "Save Searchstate"
    bool showGridLines = false; // "Display Gridlines"
    bool dspDetailInfo = false; // "Display Detailinfo"
    bool markEntry = false; // "Mark Entrys for add Cover"
    bool wordWrap = false; // "Automatic Word Wrap"
    bool colorGetOutToLong = false; // "Highlight Longest Getout"
    bool ballonInfo = false; // "Display Baloon Info"
    int ballonTime = 3; // "Baloon Time"
    bool showThumb = false; // "Display Browser Thumbnails"
    int thumbnailSize = 120; // "Thumbnail Size"
    bool showInhaltTree = false; // "Show ContaintsTree"
    std::array<bool, TreeCategoryCount> inhaltTreeItems{}; // "ContaintsTree Items"

    // Page "Internet Einstellungen"; the ports as the fields hold them.
    QString host; // "Host"
    QString port; // "Port"
    QString username; // "Username"
    QString passwort; // "Passwort"
    bool useProxy = false; // "Use Proxy"
    QString proxyHost; // "Proxy Host"
    QString proxyPort; // "Proxy Port"
    QString proxyUser; // "Proxy Username"
    QString proxyPasswort; // "Proxy Passwort"

    bool operator==(const SettingsValues&) const = default;
};

// Which controls show: each follows its check box.
struct Visibility {
    bool rememberPanel = false; // InfoGetOut
    bool ballonTime = false; // BallonInfo, with Label12
    bool thumbnailSize = false; // ShowThumb, with Label13
    bool inhaltTreeItems = false; // ShowInhaltTree
    bool proxyGroup = false; // UseProxy

    bool operator==(const Visibility&) const = default;
};

// A port field whose text is no whole number; what() is the platform's
// German conversion message.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// DatenSetzen: the values of the controls for the record.
SettingsValues DatenSetzen(const ConfigT& config);

Visibility visibilityOf(const SettingsValues& values);

// The port fields as numbers; throws ConversionError for the first text
// that is none ("Port" before "Proxy Port").
int portNumber(const QString& text);

// DatenSichern: the values into the record, texts cut to their capacities.
// Both ports are converted before anything is copied, so a field that is
// no number leaves the record as it was (ConversionError).
void DatenSichern(const SettingsValues& values, ConfigT& config);

// IgnoreInfoChange: every borrower name in the field ends with ";". Puts
// the field's text into "Ignore Info" (cut to its capacity) at once and
// returns the text the field must show: ";" for an empty field, else the
// text with a ";" appended when it does not end with one.
QString IgnoreInfoChange(const QString& text, ConfigT& config);

// A folder chosen in the folder browser as a folder setting: ending with
// "/"; empty stays empty (nothing chosen).
QString chosenFolder(const QString& folder);

} // namespace settings
