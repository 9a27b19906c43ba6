/*
 * Builds the three-page settings dialog in code and ties its controls to the record through
 * SettingsValues. DatenSetzen fills the controls from the record, values() reads them back, and
 * OkClick passes them to settings::DatenSichern, writes the registry and lets the shell apply
 * them. The constructor only builds and connects, so nothing fills the controls until DatenSetzen
 * is called. The Undo button starts hidden and appears through ShowUndo on edits. Undo refills the
 * controls from the record, and Default puts the defaults into the record first. Some handlers
 * change the record or the shell's flags at once instead of on Ok: Ignore Info, the content-tree
 * switch, the reminder box and each font button.
 */
#include "SettingsDialog.h"

#include "settings/FontSlots.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsStore.h"

#include "platform/CommandGuard.h"
#include "platform/Prompter.h"
#include "platform/widgets/QtPrompter.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace settings {

namespace {

// These help context numbers are handed to platform::showHelp for the pages and to the prompter's
// confirmations.
constexpr int HelpAllgemein = 250;
constexpr int HelpOptisch = 251;
constexpr int HelpInternet = 252;
constexpr int HelpUndoQuestion = 25007;
constexpr int HelpDefaultQuestion = 25008;

// Each page widget carries its help context under this property name, and the F1 shortcut reads it
// from the current page.
const char* const HelpContextProperty = "helpContext";

// Undo and Default share this question and ask it only while security questions are on.
QString discardQuestion()
{
    return QStringLiteral(
        "Bisherige Änderungen, die noch nicht Übernommen wurden, gehen verloren! Wollen sie das wirklich?");
}

// The object name is set from the form's control name so the widget can be found by that name.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// autoDefault is off on every button made here, so only Ok, which the constructor makes the
// default, answers Enter.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// QSpinBox clamps values outside its range. A stored number beyond the range is therefore shown as
// the nearest bound, and that clamped value is what values() later returns.
QSpinBox* spinEdit(QWidget* parent, const char* name, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    return spin;
}

// The masked port fields: digits only, at most `digits` of them.
QLineEdit* portEdit(QWidget* parent, const char* name, int digits)
{
    // The length limit and the validator work together. With 4 digits, "8080" is accepted while
    // "80a" and "12345" are not. An empty text passes the validator, and portNumber rejects it
    // later.
    QLineEdit* edit = lineEdit(parent, name);
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
    return edit;
}

// Builds a plain list widget; fillCheckList gives its items check boxes.
QListWidget* checkList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Rebuilds the list from scratch, so every item starts unchecked and the caller sets the ticks
// afterwards. Items are checked before they are added, so filling emits no itemChanged.
void fillCheckList(QListWidget* list, const QStringList& captions)
{
    list->clear();
    for (const QString& caption : captions) {
        auto* item = new QListWidgetItem(caption);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
    }
}

// Walks only the shorter of the list and the array. Items beyond N keep their state, and array
// entries beyond the list's count are ignored.
template <std::size_t N>
void setChecks(QListWidget* list, const std::array<bool, N>& checked)
{
    for (int i = 0; i < list->count() && i < int(N); ++i)
        list->item(i)->setCheckState(checked[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

// Entries beyond the list's count stay false. For example, a view list with fewer headers than
// ColumnCount returns the remaining columns as hidden.
template <std::size_t N>
std::array<bool, N> checks(const QListWidget* list)
{
    std::array<bool, N> checked{};
    for (int i = 0; i < list->count() && i < int(N); ++i)
        checked[std::size_t(i)] = list->item(i)->checkState() == Qt::Checked;
    return checked;
}

} // namespace

// The pages are built before any connection is made, because the connect loops below use the
// member pointers that the page builders set.
SettingsDialog::SettingsDialog(QWidget* parent, ConfigT& config, SettingsShell& shell,
                               platform::Prompter& prompter, const QStringList& columnHeaders,
                               const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_config(config)
    , m_shell(shell)
    , m_prompter(prompter)
    , m_columnHeaders(columnHeaders)
    , m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("TConfig"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setModal(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setTabPosition(QTabWidget::West);
    // The tabs stand tall on the left, as the form had them.
    m_pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 200px; }"));
    // All three tabs in view: the dialog grows to hold them instead of
    // hiding one behind scroll arrows.
    m_pages->setUsesScrollButtons(false);
    // The help shortcut reads the context from the page widget, not from the tab index, so the
    // order of these tabs can change without touching the help numbers.
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Allgemein"));
    m_pages->addTab(buildLookPage(), QStringLiteral("Optische Einstellungen"));
    m_pages->addTab(buildInternetPage(), QStringLiteral("Internet Einstellungen"));

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(bottom);
    m_default = button(bottom, "Default", QStringLiteral("Standard"));
    m_undo = button(bottom, "Undo", QStringLiteral("Rückgängig"));
    m_ok = button(bottom, "Ok", QStringLiteral("Ok"));
    m_ok->setDefault(true);
    // Cancel is wired to reject. In this file, only Ok writes to the registry.
    m_cancel = button(bottom, "AdvGlowButton2", QStringLiteral("Abbruch"));
    buttons->addWidget(m_default);
    buttons->addWidget(m_undo);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The button stays hidden until an edit calls ShowUndo, and UndoClick hides it again.
    m_undo->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(bottom);

    // F1 opens the user guide at the page shown.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // Reads the property of whichever page is current when F1 is pressed.
    connect(help, &QShortcut::activated, this,
            [this] { platform::showHelp(m_pages->currentWidget()->property(HelpContextProperty).toInt()); });

    connect(m_ok, &QPushButton::clicked, this, &SettingsDialog::OkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_undo, &QPushButton::clicked, this, &SettingsDialog::UndoClick);
    connect(m_default, &QPushButton::clicked, this, &SettingsDialog::DefaultClick);

    // ShowUndo on the clicks of the plain check boxes and check lists ...
    for (QCheckBox* box : {m_secAsk, m_loadLast, m_autoSave, m_showTip, m_savePos, m_suchtoolMerken,
                           m_showGridLines, m_wordWrap})
        connect(box, &QCheckBox::clicked, this, &SettingsDialog::ShowUndo);
    // itemChanged also fires when setChecks changes a tick while the dialog is filled. The event
    // filter lets eventFilter see focus entering either list.
    for (QListWidget* list : {m_view, m_inhaltTreeItems}) {
        connect(list, &QListWidget::itemChanged, this, &SettingsDialog::ShowUndo);
        list->installEventFilter(this);
    }
    // ... and on every change of the numbers and texts, also while the
    // dialog is filled.
    for (QSpinBox* spin : {m_longestGetOut, m_ballonTime, m_thumbnailSize})
        connect(spin, &QSpinBox::valueChanged, this, &SettingsDialog::ShowUndo);
    for (QLineEdit* edit : {m_tempDir, m_coverDirectory, m_host, m_port, m_username, m_passwort, m_proxyHost,
                            m_proxyPort, m_proxyUser, m_proxyPasswort})
        connect(edit, &QLineEdit::textChanged, this, &SettingsDialog::ShowUndo);

    // Through textChanged, the rule runs on every keystroke and on setValues' setText. The handler
    // blocks the field's signals while it rewrites the text, so it does not call itself.
    connect(m_ignoreInfo, &QLineEdit::textChanged, this, &SettingsDialog::IgnoreInfoChange);
    // clicked fires only on user clicks, never on setChecked. Filling the dialog therefore leaves
    // the shell's reminder switch alone, and applyVisibility sets the panels then.
    connect(m_infoGetOut, &QCheckBox::clicked, this, &SettingsDialog::InfoGetOutClick);
    connect(m_useProxy, &QCheckBox::clicked, this, &SettingsDialog::UseProxyClick);
    connect(m_ballonInfo, &QCheckBox::clicked, this, &SettingsDialog::BallonInfoClick);
    connect(m_showThumb, &QCheckBox::clicked, this, &SettingsDialog::ShowthumbClick);
    connect(m_showInhaltTree, &QCheckBox::clicked, this, &SettingsDialog::ShowInhaltTreeClick);
    // These three change how entries are drawn, so besides showing Undo they mark the entry list
    // for a refresh.
    for (QCheckBox* box : {m_markEntry, m_dspDetailInfo, m_colorGetOutToLong})
        connect(box, &QCheckBox::clicked, this, &SettingsDialog::EntryLookClick);
    // Each button passes its slot number, 0 to 2, which matches the font slots in the record.
    for (int slot = 0; slot < ConfigT::FontSlotCount; ++slot)
        connect(m_fontButtons[std::size_t(slot)], &QPushButton::clicked, this,
                [this, slot] { FontButtonClick(slot); });
}

// Every page starts with a bold heading at 1.6 times the default point size, placed in a
// QVBoxLayout that the builders fetch back with static_cast.
QWidget* SettingsDialog::page(const QString& title, int helpContext)
{
    auto* w = new QWidget(m_pages);
    w->setProperty(HelpContextProperty, helpContext);
    auto* layout = new QVBoxLayout(w);
    auto* heading = new QLabel(title, w);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);
    return w;
}

QWidget* SettingsDialog::buildGeneralPage()
{
    QWidget* w = page(QStringLiteral("Allgemeine Einstellungen"), HelpAllgemein);
    w->setObjectName(QStringLiteral("Allgemein"));
    // The cast holds because page() always installs a QVBoxLayout on the widget.
    auto* layout = static_cast<QVBoxLayout*>(w->layout());

    m_secAsk = checkBox(w, "SecAsk", QStringLiteral("Sicherheitsabfragen stellen"));
    m_loadLast = checkBox(w, "LoadLast", QStringLiteral("Letzte Datenbank beim Start laden"));
    m_autoSave = checkBox(w, "AutoSave", QStringLiteral("Änderungen automatisch übernehmen"));
    // "&&" shows one "&".
    m_showTip = checkBox(w, "ShowTip", QStringLiteral("\"Tipps && Tricks\" Dialog beim Start zeigen"));
    m_infoGetOut = checkBox(w, "InfoGetOut",
                            QStringLiteral("Informationsdialog Anzeigen, wenn Filme zulang verliehen sind"));
    for (QCheckBox* box : {m_secAsk, m_loadLast, m_autoSave, m_showTip, m_infoGetOut})
        layout->addWidget(box);

    m_rememberPanel = new QGroupBox(QStringLiteral(" Erinnerungseinstellungen "), w);
    m_rememberPanel->setObjectName(QStringLiteral("RememberPanel"));
    auto* remember = new QGridLayout(m_rememberPanel);
    auto* hint =
        new QLabel(QStringLiteral("Keine Information anzeigen, wenn ein Film an eine der Nachfolgenden "
                                  "Personen verliehen ist."),
                   m_rememberPanel);
    hint->setWordWrap(true);
    m_ignoreInfo = lineEdit(m_rememberPanel, "IgnoreInfo");
    m_ignoreInfo->setToolTip(QStringLiteral(
        "Hier können mehrere Namen stehen, diese müssen durch ein Semikolon voneinander getrennt sein. "
        "z.B.: Hans Müller; Ingrid Fischer; Klaus Mustermann; Unbekannt;"));
    // The reminder delay allows 1 to 365 days.
    m_longestGetOut = spinEdit(m_rememberPanel, "LongestGetOut", 1, 365);
    remember->addWidget(hint, 0, 0, 1, 2);
    remember->addWidget(m_ignoreInfo, 1, 0, 1, 2);
    remember->addWidget(
        new QLabel(QStringLiteral("Erinnerung anzeigen nach (Anzahl in Tagen)"), m_rememberPanel), 2, 0);
    remember->addWidget(m_longestGetOut, 2, 1);
    layout->addWidget(m_rememberPanel);

    // Builds a read-only folder field with Browse and Default buttons beneath it, so the field
    // changes only through those buttons. The lambda stores the new edit in the member passed by
    // reference, and the handlers connected below read it later.
    auto folderRow = [&](const QString& label, QLineEdit*& edit, const char* editName, const char* browseName,
                         const char* defaultName, auto browse, auto standard) {
        layout->addWidget(new QLabel(label, w));
        edit = lineEdit(w, editName);
        edit->setReadOnly(true);
        layout->addWidget(edit);
        auto* row = new QHBoxLayout;
        QPushButton* browseButton = button(w, browseName, QStringLiteral("Durchsuchen"));
        QPushButton* defaultButton = button(w, defaultName, QStringLiteral("Standard"));
        row->addStretch(1);
        row->addWidget(browseButton);
        row->addWidget(defaultButton);
        layout->addLayout(row);
        connect(browseButton, &QPushButton::clicked, this, browse);
        connect(defaultButton, &QPushButton::clicked, this, standard);
    };
    // The temp row is wired to TempBrowseClick and TempDefaultClick.
    folderRow(QStringLiteral("Temporäre Dateien ablegen in ..."), m_tempDir, "TempDir", "BrowseBtn",
              "DefaultTemp", &SettingsDialog::TempBrowseClick, &SettingsDialog::TempDefaultClick);
    // The cover row is wired to BrowseBtnClick and DefaultTempClick, and both of them act on
    // m_coverDirectory.
    folderRow(QStringLiteral("Pfad für Heruntergeladene Coverdateien"), m_coverDirectory, "CoverDirectory",
              "AdvGlowButton1", "AdvGlowButton3", &SettingsDialog::BrowseBtnClick,
              &SettingsDialog::DefaultTempClick);
    layout->addStretch(1);
    return w;
}

// Lays out two columns in a 2:3 stretch: the column list on the left, and the check boxes,
// dependent spin boxes, font buttons and tree list on the right.
QWidget* SettingsDialog::buildLookPage()
{
    QWidget* w = page(QStringLiteral("Optische Einstellungen"), HelpOptisch);
    w->setObjectName(QStringLiteral("Optisch"));
    auto* outer = static_cast<QVBoxLayout*>(w->layout());
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Folgende Daten in der Inhaltliste anzeigen"), w));
    // Left empty here. DatenSetzen refills it from the column headers the caller passed in.
    m_view = checkList(w, "View");
    left->addWidget(m_view, 1);
    columns->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    m_savePos = checkBox(w, "SavePos", QStringLiteral("Fenstergröße und Position beim Beenden speichern"));
    m_suchtoolMerken =
        checkBox(w, "SuchtoolMerken", QStringLiteral("Status der Suchelemente beim Beenden speichern"));
    m_showGridLines = checkBox(w, "ShowGridLines", QStringLiteral("Filmliste als Tabelle darstellen"));
    m_dspDetailInfo =
        checkBox(w, "DspDetailInfo",
                 QStringLiteral("Verleihinformationen im Browser darstellen (Nur bei VOLLZUGRIFF)"));
    m_markEntry = checkBox(
        w, "MarkEntry", QStringLiteral("Einträge für die evtl. ein Cover existiert mit \">>\" Kennzeichnen"));
    m_wordWrap = checkBox(
        w, "WordWrap",
        QStringLiteral("Automatisch Zeilenumbruch in Beschreibungstexte beim anzeigen einfügen (Empfohlen)"));
    m_colorGetOutToLong =
        checkBox(w, "ColorGetOutToLong", QStringLiteral("Zulang verliehene Filme rot kennzeichnen"));
    m_ballonInfo =
        checkBox(w, "BallonInfo",
                 QStringLiteral("Beschreibungstext automatisch beim auswählen anzeigen (Ballon Tip)"));
    for (QCheckBox* box : {m_savePos, m_suchtoolMerken, m_showGridLines, m_dspDetailInfo, m_markEntry,
                           m_wordWrap, m_colorGetOutToLong, m_ballonInfo})
        right->addWidget(box);

    auto* balloon = new QHBoxLayout;
    m_label12 = new QLabel(QStringLiteral("Zeit in Sekunden, die das Beschreibungsfenster sichtbar ist"), w);
    m_label12->setObjectName(QStringLiteral("Label12"));
    // The range is 3 to 120 seconds, and a stored byte outside it is clamped when shown.
    m_ballonTime = spinEdit(w, "BallonTime", 3, 120);
    balloon->addSpacing(20);
    balloon->addWidget(m_label12);
    balloon->addWidget(m_ballonTime);
    balloon->addStretch(1);
    right->addLayout(balloon);

    m_showThumb =
        checkBox(w, "ShowThumb", QStringLiteral("Alle vorhandene Cover als Galeria im Browser anzeigen"));
    right->addWidget(m_showThumb);
    auto* thumbs = new QHBoxLayout;
    m_label13 = new QLabel(QStringLiteral("Thumbnailgrösse in Pixeln"), w);
    m_label13->setObjectName(QStringLiteral("Label13"));
    // Sizes run from 120 to 360 pixels, so the default of 120 is the lower bound.
    m_thumbnailSize = spinEdit(w, "ThumbnailSize", 120, 360);
    thumbs->addSpacing(20);
    thumbs->addWidget(m_label13);
    thumbs->addWidget(m_thumbnailSize);
    thumbs->addStretch(1);
    right->addLayout(thumbs);

    auto* fonts = new QGroupBox(QStringLiteral(" Schriftarten "), w);
    fonts->setObjectName(QStringLiteral("AdvGroupBox2"));
    auto* fontRow = new QHBoxLayout(fonts);
    // Indexes 0 to 2 of these arrays are the font slots: entry list, details and description.
    const char* const names[] = {"Button1", "Button2", "Button3"};
    const QString captions[] = {QStringLiteral("Datenbankinhalt"), QStringLiteral("Filmdetails"),
                                QStringLiteral("Filmbeschreibung")};
    for (int slot = 0; slot < ConfigT::FontSlotCount; ++slot) {
        m_fontButtons[std::size_t(slot)] = button(fonts, names[slot], captions[slot]);
        fontRow->addWidget(m_fontButtons[std::size_t(slot)]);
    }
    right->addWidget(fonts);

    m_showInhaltTree = checkBox(w, "ShowInhaltTree", QStringLiteral("Inhaltsbaum im Browser zeigen"));
    right->addWidget(m_showInhaltTree);
    m_inhaltTreeItems = checkList(w, "InhaltTreeItems");
    // Unlike the view list, this list is filled once from the fixed categories, and setChecks
    // later only ticks its items.
    fillCheckList(m_inhaltTreeItems, treeCategories());
    right->addWidget(m_inhaltTreeItems, 1);
    columns->addLayout(right, 3);
    return w;
}

QWidget* SettingsDialog::buildInternetPage()
{
    QWidget* w = page(QStringLiteral("Internetverbindungs Einstellungen"), HelpInternet);
    w->setObjectName(QStringLiteral("Internet"));
    auto* layout = static_cast<QVBoxLayout*>(w->layout());

    auto* hostGroup = new QGroupBox(QStringLiteral(" Host Einstellungen "), w);
    hostGroup->setObjectName(QStringLiteral("AdvGroupBox3"));
    auto* hostGrid = new QGridLayout(hostGroup);
    m_host = lineEdit(hostGroup, "Host");
    // The port takes up to 4 digits and the proxy port up to 5, so the main port field can hold at
    // most 9999.
    m_port = portEdit(hostGroup, "Port", 4);
    m_username = lineEdit(hostGroup, "Username");
    m_passwort = lineEdit(hostGroup, "Passwort");
    // The password fields echo their text masked.
    m_passwort->setEchoMode(QLineEdit::Password);
    hostGrid->addWidget(new QLabel(QStringLiteral("Zielhost (Bsp.: ftp.example.org)"), hostGroup), 0, 0);
    hostGrid->addWidget(m_host, 0, 1);
    hostGrid->addWidget(new QLabel(QStringLiteral("Port"), hostGroup), 1, 0);
    hostGrid->addWidget(m_port, 1, 1);
    hostGrid->addWidget(new QLabel(QStringLiteral("Benutzername"), hostGroup), 2, 0);
    hostGrid->addWidget(m_username, 2, 1);
    hostGrid->addWidget(new QLabel(QStringLiteral("Passwort"), hostGroup), 3, 0);
    hostGrid->addWidget(m_passwort, 3, 1);
    layout->addWidget(hostGroup);

    m_useProxy = checkBox(w, "UseProxy", QStringLiteral("Proxy Server für die Verbindung verwenden"));
    layout->addWidget(m_useProxy);

    // The whole group is shown or hidden by the proxy switch, but its texts are kept and stored
    // either way.
    m_proxyGroup = new QGroupBox(QStringLiteral(" Proxy Server Einstellungen "), w);
    m_proxyGroup->setObjectName(QStringLiteral("ProxyGroup"));
    auto* proxyGrid = new QGridLayout(m_proxyGroup);
    m_proxyHost = lineEdit(m_proxyGroup, "ProxyHost");
    m_proxyPort = portEdit(m_proxyGroup, "ProxyPort", 5);
    m_proxyUser = lineEdit(m_proxyGroup, "ProxyUser");
    m_proxyPasswort = lineEdit(m_proxyGroup, "ProxyPasswort");
    m_proxyPasswort->setEchoMode(QLineEdit::Password);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Proxy-IP"), m_proxyGroup), 0, 0);
    proxyGrid->addWidget(m_proxyHost, 0, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Proxy Port"), m_proxyGroup), 1, 0);
    proxyGrid->addWidget(m_proxyPort, 1, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Benutzername"), m_proxyGroup), 2, 0);
    proxyGrid->addWidget(m_proxyUser, 2, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Passwort"), m_proxyGroup), 3, 0);
    proxyGrid->addWidget(m_proxyPasswort, 3, 1);
    layout->addWidget(m_proxyGroup);
    layout->addStretch(1);
    return w;
}

// The view list is rebuilt before setValues so its ticks land on fresh items. Visibility comes
// last, once every check box holds the record's value.
void SettingsDialog::DatenSetzen()
{
    fillCheckList(m_view, m_columnHeaders);
    // The call is qualified with settings:: because the member function of the same name would
    // otherwise hide the free function.
    setValues(settings::DatenSetzen(m_config));
    for (int slot = 0; slot < ConfigT::FontSlotCount; ++slot)
        showFontOnButton(slot);
    applyVisibility();
}

// Signals are not blocked while the controls are filled. Every textChanged or valueChanged handler
// fires, so Undo appears whenever a filled text or number differs from what the control held
// before.
void SettingsDialog::setValues(const SettingsValues& v)
{
    m_secAsk->setChecked(v.secAsk);
    m_savePos->setChecked(v.savePos);
    m_loadLast->setChecked(v.loadLast);
    m_autoSave->setChecked(v.autoSave);
    m_colorGetOutToLong->setChecked(v.colorGetOutToLong);
    m_showInhaltTree->setChecked(v.showInhaltTree);
    setChecks(m_view, v.view);
    setChecks(m_inhaltTreeItems, v.inhaltTreeItems);
    m_ballonInfo->setChecked(v.ballonInfo);
    m_ballonTime->setValue(v.ballonTime);
    m_suchtoolMerken->setChecked(v.suchtoolMerken);
    m_showGridLines->setChecked(v.showGridLines);
    m_infoGetOut->setChecked(v.infoGetOut);
    m_ignoreInfo->setText(v.ignoreInfo);
    // The field's rule runs whether or not the text changed: a record
    // holding "Unbekannt" holds "Unbekannt;" from here on.
    IgnoreInfoChange();
    // Set after the Ignore Info rule has run. The spin box clamps a stored value outside 1..365.
    m_longestGetOut->setValue(v.longestGetOut);
    m_dspDetailInfo->setChecked(v.dspDetailInfo);
    m_showTip->setChecked(v.showTip);
    m_showThumb->setChecked(v.showThumb);
    m_tempDir->setText(v.tempDir);
    m_coverDirectory->setText(v.coverDirectory);
    m_markEntry->setChecked(v.markEntry);
    m_thumbnailSize->setValue(v.thumbnailSize);
    m_username->setText(v.username);
    m_passwort->setText(v.passwort);
    m_host->setText(v.host);
    m_port->setText(v.port);
    m_useProxy->setChecked(v.useProxy);
    m_proxyHost->setText(v.proxyHost);
    m_proxyPort->setText(v.proxyPort);
    m_proxyUser->setText(v.proxyUser);
    m_proxyPasswort->setText(v.proxyPasswort);
    m_wordWrap->setChecked(v.wordWrap);
}

// Reads every control into a fresh SettingsValues. The ports stay text and are converted only by
// DatenSichern.
SettingsValues SettingsDialog::values() const
{
    SettingsValues v;
    v.secAsk = m_secAsk->isChecked();
    v.loadLast = m_loadLast->isChecked();
    v.autoSave = m_autoSave->isChecked();
    v.showTip = m_showTip->isChecked();
    v.infoGetOut = m_infoGetOut->isChecked();
    v.ignoreInfo = m_ignoreInfo->text();
    v.longestGetOut = m_longestGetOut->value();
    v.tempDir = m_tempDir->text();
    v.coverDirectory = m_coverDirectory->text();
    v.view = checks<ConfigT::ColumnCount>(m_view);
    v.savePos = m_savePos->isChecked();
    v.suchtoolMerken = m_suchtoolMerken->isChecked();
    v.showGridLines = m_showGridLines->isChecked();
    v.dspDetailInfo = m_dspDetailInfo->isChecked();
    v.markEntry = m_markEntry->isChecked();
    v.wordWrap = m_wordWrap->isChecked();
    v.colorGetOutToLong = m_colorGetOutToLong->isChecked();
    v.ballonInfo = m_ballonInfo->isChecked();
    v.ballonTime = m_ballonTime->value();
    v.showThumb = m_showThumb->isChecked();
    v.thumbnailSize = m_thumbnailSize->value();
    v.showInhaltTree = m_showInhaltTree->isChecked();
    v.inhaltTreeItems = checks<TreeCategoryCount>(m_inhaltTreeItems);
    v.host = m_host->text();
    v.port = m_port->text();
    v.username = m_username->text();
    v.passwort = m_passwort->text();
    v.useProxy = m_useProxy->isChecked();
    v.proxyHost = m_proxyHost->text();
    v.proxyPort = m_proxyPort->text();
    v.proxyUser = m_proxyUser->text();
    v.proxyPasswort = m_proxyPasswort->text();
    return v;
}

// Derives the visibility from the controls' current values, not from the record, so it follows
// what setValues just put in.
void SettingsDialog::applyVisibility()
{
    const Visibility shown = visibilityOf(values());
    m_rememberPanel->setVisible(shown.rememberPanel);
    m_label12->setVisible(shown.ballonTime);
    m_ballonTime->setVisible(shown.ballonTime);
    m_label13->setVisible(shown.thumbnailSize);
    m_thumbnailSize->setVisible(shown.thumbnailSize);
    m_inhaltTreeItems->setVisible(shown.inhaltTreeItems);
    m_proxyGroup->setVisible(shown.proxyGroup);
}

void SettingsDialog::OkClick()
{
    // A port field that is no number keeps the dialog open with the
    // conversion message; nothing reaches the record or the registry.
    try {
        settings::DatenSichern(values(), m_config);
    } catch (const ConversionError& error) {
        m_prompter.error(error.text());
        return;
    }
    // When runGuarded yields false, the dialog stays open and the shell is not asked to apply,
    // although the record already holds the new values from DatenSichern.
    if (!platform::runGuarded(m_prompter, [&] { WriteSettings(m_config); }))
        return;
    // The shell applies the stored settings before accept closes the dialog.
    m_shell.applySettings();
    accept();
}

// Refills the controls from the record, which still holds whatever the immediate handlers already
// wrote. With security questions off, no confirmation is asked.
void SettingsDialog::UndoClick()
{
    if (m_config.securityQuestions && !m_prompter.confirm(discardQuestion(), HelpUndoQuestion))
        return;
    DatenSetzen();
    // The button is hidden after DatenSetzen, because filling the controls calls ShowUndo again.
    m_undo->hide();
}

// Replaces the record's values with the defaults at once and creates the download folder. The
// registry receives them only when Ok is clicked.
void SettingsDialog::DefaultClick()
{
    if (m_config.securityQuestions && !m_prompter.confirm(discardQuestion(), HelpDefaultQuestion))
        return;
    DefaultSettings(m_config, m_programFolder);
    // The defaults may show other columns and marks; their cells are filled
    // only by a refresh.
    m_shell.markEntryChanged();
    DatenSetzen();
}

void SettingsDialog::ShowUndo()
{
    m_undo->show();
}

// Starts the browser at the filesystem root when the field is empty. An empty result stays empty
// through chosenFolder, and the callers then change nothing.
QString SettingsDialog::browseFolder(const QString& title, const QString& start)
{
    return chosenFolder(m_prompter.folder(title, start.isEmpty() ? QDir::rootPath() : start));
}

void SettingsDialog::BrowseBtnClick()
{
    const QString folder = browseFolder(QStringLiteral("Zielverzeichnis wählen"), m_coverDirectory->text());
    if (folder.isEmpty())
        return;
    // ShowUndo runs even when the chosen folder equals the current one.
    ShowUndo();
    m_coverDirectory->setText(folder);
}

// Despite its name, this acts on the cover folder field: it sets the default download folder and
// creates it at once, before Ok.
void SettingsDialog::DefaultTempClick()
{
    const QString folder = defaultDownloadDirectory(m_programFolder);
    m_coverDirectory->setText(folder);
    // A folder that cannot be made shows up when a cover is saved there.
    QDir().mkpath(folder);
    ShowUndo();
}

void SettingsDialog::TempBrowseClick()
{
    const QString folder =
        browseFolder(QStringLiteral("Ordner für temporäre Dateien wählen"), m_tempDir->text());
    if (folder.isEmpty())
        return;
    ShowUndo();
    m_tempDir->setText(folder);
}

// Only sets the text; unlike the cover default, it creates no folder.
void SettingsDialog::TempDefaultClick()
{
    m_tempDir->setText(defaultTempDirectory());
    ShowUndo();
}

// Starts from the button's own font and lets ApplyFont set the slot's values over it. The resolved
// colour is not used here.
void SettingsDialog::showFontOnButton(int slot)
{
    QPushButton* b = m_fontButtons[std::size_t(slot)];
    QFont font = b->font();
    QColor color;
    ApplyFont(m_config, slot, font, color);
    b->setFont(font);
}

// The font dialog opens on the slot's current font. On confirmation, the record's slot is written
// immediately, before Ok.
void SettingsDialog::FontButtonClick(int slot)
{
    QFont font = m_fontButtons[std::size_t(slot)]->font();
    QColor color;
    ApplyFont(m_config, slot, font, color);
    const std::optional<QFont> chosen = m_prompter.font(font, QStringLiteral("Schriftart"));
    // An empty optional leaves both the button and the slot untouched.
    if (!chosen)
        return;
    m_fontButtons[std::size_t(slot)]->setFont(*chosen);
    // The font dialog has no colour: the slot keeps its own.
    TakeFont(m_config, slot, *chosen, color);
}

// Tells the shell at once, whether or not Ok follows, and shows or hides the reminder panel.
void SettingsDialog::InfoGetOutClick()
{
    m_rememberPanel->setVisible(m_infoGetOut->isChecked());
    m_shell.setReminderSwitch(m_infoGetOut->isChecked());
    ShowUndo();
}

void SettingsDialog::IgnoreInfoChange()
{
    const QString text = m_ignoreInfo->text();
    const QString field = settings::IgnoreInfoChange(text, m_config);
    if (field != text) {
        // The ";" goes behind the text, the cursor stays where the user
        // types, so a name can be typed on without landing behind the ";".
        const int cursor = m_ignoreInfo->cursorPosition();
        const QSignalBlocker blocker(m_ignoreInfo);
        m_ignoreInfo->setText(field);
        // For example, "Hans" with the cursor at 4 becomes "Hans;" with the cursor still at 4,
        // before the ";". A field the user empties becomes ";" with the cursor at 0, so typing
        // goes ahead of it.
        m_ignoreInfo->setCursorPosition(text.isEmpty() ? 0 : cursor);
    }
    // This also runs from setValues on every fill, so after DatenSetzen the Undo button is shown
    // until UndoClick hides it.
    ShowUndo();
}

// Shows the proxy fields only while proxy use is ticked.
void SettingsDialog::UseProxyClick()
{
    m_proxyGroup->setVisible(m_useProxy->isChecked());
    ShowUndo();
}

void SettingsDialog::BallonInfoClick()
{
    m_label12->setVisible(m_ballonInfo->isChecked());
    m_ballonTime->setVisible(m_ballonInfo->isChecked());
    ShowUndo();
}

void SettingsDialog::ShowthumbClick()
{
    m_label13->setVisible(m_showThumb->isChecked());
    m_thumbnailSize->setVisible(m_showThumb->isChecked());
    ShowUndo();
}

// Writes the switch straight into the record and marks the entry list for a refresh. Unlike the
// other check boxes, it does not call ShowUndo.
void SettingsDialog::ShowInhaltTreeClick()
{
    m_shell.markEntryChanged();
    m_config.showContaintsTree = m_showInhaltTree->isChecked();
    m_inhaltTreeItems->setVisible(m_showInhaltTree->isChecked());
}

// Focus entering a check list counts as a possible change of the shown columns or tree categories,
// so the entry list is refreshed after Ok.
void SettingsDialog::ViewEnter()
{
    m_shell.markEntryChanged();
}

void SettingsDialog::EntryLookClick()
{
    m_shell.markEntryChanged();
    ShowUndo();
}

// Only notes focus entering the two lists and passes every event on, so the lists handle their
// events as usual.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_view || watched == m_inhaltTreeItems))
        ViewEnter();
    return QDialog::eventFilter(watched, event);
}

} // namespace settings
