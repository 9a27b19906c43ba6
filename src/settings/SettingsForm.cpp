/*
 * Converts between the ConfigT record and the SettingsValues that the dialog's controls hold.
 * DatenSetzen reads the record into values, the dialog edits them, and DatenSichern writes them
 * back once portNumber has converted both port texts. The content-tree ticks travel as one '+' or
 * '-' mark per category, in the order of treeCategories. visibilityOf derives from the values
 * which dependent controls show. IgnoreInfoChange and chosenFolder normalise single fields, and
 * IgnoreInfoChange writes to the record as the user types rather than waiting for DatenSichern.
 */
#include "SettingsForm.h"

namespace settings {

namespace {

// These are the marks of the "ContaintsTree Items" text: position k holds Shown when category k of
// treeCategories is ticked.
constexpr QChar Shown = QLatin1Char('+');
constexpr QChar Hidden = QLatin1Char('-');

} // namespace

// Returns ten names. Their order is the position order of the stored tick text, so inserting or
// reordering a name here shifts which stored mark belongs to which category.
QStringList treeCategories()
{
    return {QStringLiteral("Bewertung"), QStringLiteral("Darsteller"),
            QStringLiteral("Format"),    QStringLiteral("FsK (Altersfreigabe)"),
            QStringLiteral("Genre"),     QStringLiteral("Herkunft"),
            QStringLiteral("Jahr"),      QStringLiteral("Quelle"),
            QStringLiteral("Regie"),     QStringLiteral("Verleihinformationen")};
}

// toStdString hands the message over as UTF-8, and text() turns it back with fromUtf8, so umlauts
// in the message survive the round trip through what().
ConversionError::ConversionError(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

// Copies each record field into its control value. The ports become decimal text so the line edits
// can show them; for example, port 21 becomes "21".
SettingsValues DatenSetzen(const ConfigT& config)
{
    SettingsValues v;
    v.secAsk = config.securityQuestions;
    v.savePos = config.savePosition;
    v.loadLast = config.loadLastDatabase;
    v.autoSave = config.saveDatabaseAutosave;
    v.colorGetOutToLong = config.highlightLongestGetout;
    v.showInhaltTree = config.showContaintsTree;
    // Any mark other than '+' counts as unticked. For example, "+-x" ticks only categories 0 and
    // 1… rather, only category 0.
    v.view = config.viewColumn;
    // A stored text shorter than ten characters leaves the rest unticked.
    for (int k = 0; k < TreeCategoryCount; ++k)
        v.inhaltTreeItems[std::size_t(k)] =
            k < config.containtsTreeItems.size() && config.containtsTreeItems.at(k) == Shown;
    v.ballonInfo = config.displayBaloonInfo;
    v.ballonTime = config.baloonTime;
    v.suchtoolMerken = config.saveSearchstate;
    v.showGridLines = config.displayGridlines;
    v.infoGetOut = config.informLongestGetout;
    v.ignoreInfo = config.ignoreInfo;
    v.longestGetOut = config.longestGetout;
    v.dspDetailInfo = config.displayDetailinfo;
    v.showTip = config.showStartupTips;
    v.showThumb = config.displayBrowserThumbnails;
    v.tempDir = config.tempDirectory;
    v.coverDirectory = config.downloadDirectory;
    v.markEntry = config.markEntrysForAddCover;
    v.thumbnailSize = config.thumbnailSize;
    v.username = config.username;
    v.passwort = config.passwort;
    v.host = config.host;
    v.port = QString::number(config.port);
    v.useProxy = config.useProxy;
    v.proxyHost = config.proxyHost;
    v.proxyPort = QString::number(config.proxyPort);
    v.proxyUser = config.proxyUsername;
    v.proxyPasswort = config.proxyPasswort;
    v.wordWrap = config.automaticWordWrap;
    return v;
}

// Looks only at the values, not at widgets, so the dialog can call it after filling its controls
// and show or hide every dependent control in one pass.
Visibility visibilityOf(const SettingsValues& values)
{
    Visibility shown;
    shown.rememberPanel = values.infoGetOut;
    shown.ballonTime = values.ballonInfo;
    shown.thumbnailSize = values.showThumb;
    shown.inhaltTreeItems = values.showInhaltTree;
    shown.proxyGroup = values.useProxy;
    return shown;
}

// An empty text fails the conversion too, so a cleared port field throws instead of storing 0. A
// number beyond the int range also fails.
int portNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return number;
}

void DatenSichern(const SettingsValues& v, ConfigT& config)
{
    const int port = portNumber(v.port);
    const int proxyPort = portNumber(v.proxyPort);

    config.securityQuestions = v.secAsk;
    config.loadLastDatabase = v.loadLast;
    config.saveDatabaseAutosave = v.autoSave;
    config.showStartupTips = v.showTip;
    config.informLongestGetout = v.infoGetOut;
    config.savePosition = v.savePos;
    config.saveSearchstate = v.suchtoolMerken;
    config.displayGridlines = v.showGridLines;
    config.displayDetailinfo = v.dspDetailInfo;
    config.markEntrysForAddCover = v.markEntry;
    config.highlightLongestGetout = v.colorGetOutToLong;
    config.displayBrowserThumbnails = v.showThumb;
    config.showContaintsTree = v.showInhaltTree;

    config.viewColumn = v.view;
    // Builds one mark per category; for example, ticks true, false, true give "+-+" followed by
    // the rest. The text is always TreeCategoryCount long, because the array has that size.
    QString items;
    for (bool ticked : v.inhaltTreeItems)
        items += ticked ? Shown : Hidden;
    config.containtsTreeItems = items;
    // A tree without categories would be an empty panel.
    if (items == QString(TreeCategoryCount, Hidden))
        config.showContaintsTree = false;

    // Each text is cut with left() to its field's capacity and keeps its first characters.
    config.tempDirectory = v.tempDir.left(ConfigT::PathLength);
    config.downloadDirectory = v.coverDirectory.left(ConfigT::PathLength);
    // Keeps only the low eight bits. The spin box range 3..120 passes unchanged, so 10 stays 10,
    // while a value such as 300 would become 44.
    config.baloonTime = quint8(v.ballonTime & 0xFF);
    config.displayBaloonInfo = v.ballonInfo;
    config.ignoreInfo = v.ignoreInfo.left(ConfigT::PathLength);
    config.longestGetout = v.longestGetOut;
    config.thumbnailSize = v.thumbnailSize;
    config.username = v.username.left(ConfigT::CredentialLength);
    config.passwort = v.passwort.left(ConfigT::CredentialLength);
    config.host = v.host.left(ConfigT::HostLength);
    config.port = port;
    config.useProxy = v.useProxy;
    config.proxyHost = v.proxyHost.left(ConfigT::HostLength);
    config.proxyPort = proxyPort;
    config.proxyUsername = v.proxyUser.left(ConfigT::CredentialLength);
    config.proxyPasswort = v.proxyPasswort.left(ConfigT::CredentialLength);
    config.automaticWordWrap = v.wordWrap;
}

// Only the last character is checked. A text such as "Hans; " that ends in a space gets another
// ";" and becomes "Hans; ;".
QString IgnoreInfoChange(const QString& text, ConfigT& config)
{
    QString field = text;
    if (field.isEmpty())
        field = QStringLiteral(";");
    else if (!field.endsWith(QLatin1Char(';')))
        field += QLatin1Char(';');
    // The text is stored before returning, so the record holds the normalised text even when the
    // caller never puts it back into the field.
    config.ignoreInfo = field.left(ConfigT::PathLength);
    return field;
}

// For example, "/home/u/covers" becomes "/home/u/covers/", while "/" and "" come back unchanged.
QString chosenFolder(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace settings
