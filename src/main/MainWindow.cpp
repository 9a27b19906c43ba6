#include "main/MainWindow.h"

#include "appregistry/LiveUpdateRegistry.h"
#include "main/AboutDialog.h"
#include "main/BrowserExtras.h"
#include "main/CloseQuery.h"
#include "main/CommandStates.h"
#include "main/MainBrowserShell.h"
#include "main/MainDatabaseView.h"
#include "main/ExportCommands.h"
#include "main/MaintenanceCommands.h"
#include "main/MenuHooks.h"
#include "main/StatusPanels.h"
#include "platform/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ShellOpen.h"
#include "platform/VersionMarker.h"
#include "platform/widgets/QtPrompter.h"
#include "settings/FontSlots.h"
#include "settings/SettingsStore.h"
#include "browser/widgets/ContentTreeView.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/DetailsController.h"
#include "browser/widgets/EntryListView.h"
#include "browser/widgets/SearchPanel.h"
#include "editing/widgets/EditingCommands.h"
#include "online/widgets/OnlineSearchCommand.h"
#include "exchange/widgets/ImportCommand.h"
#include "store/Database.h"
#include "store/RecoveryRecords.h"
#include "store/widgets/ConversionProgressBox.h"
#include "store/SideFiles.h"
#include "platform/FileIo.h"

#include <QAction>
#include <QScopeGuard>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mainwin {

namespace {
const QString MutexName = QStringLiteral("FimboKelda");
const QString WindowCaption = QStringLiteral("Fimbrel");
const int SplashSeconds = 4;
}

MainWindow::MainWindow(platform::Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(WindowCaption);
    resize(894, 607);

    m_actions = buildMainMenu(menuBar(), this);
    m_status = new StatusPanels(statusBar());
    m_status->setStatus(platform::Panel::DatabasePath, QStringLiteral("Keine Datei geladen."),
                        platform::StatusIcon::NoDatabase);
    m_status->setStatus(platform::Panel::EntryCount, QStringLiteral("Keine Einträge zum anzeigen."),
                        platform::StatusIcon::NoEntries);
    m_databaseView = std::make_unique<MainDatabaseView>(*this);
    m_database = std::make_unique<store::Database>(m_config, m_prompter, *m_databaseView,
                                                   platform::ownFileVersion(), this);
    m_recovery = std::make_unique<store::RecoveryKeeper>(*m_database, store::recoveryFolder());
    // Owned by the window's member (destroyed before the children); the
    // parent only makes it findable by name.
    m_database->setObjectName(QStringLiteral("Database"));
    m_browserShell = std::make_unique<MainBrowserShell>(*this);
    m_browser = new browser::EntryBrowser(m_config, *m_database, *m_browserShell, this);
    m_editing =
        std::make_unique<editing::EditingCommands>(this, m_config, *m_database, *m_browser, m_prompter);
    m_online = std::make_unique<online::OnlineSearchCommand>(this, m_config, *m_database, *m_browser, m_prompter);
    m_import = std::make_unique<exchange::ImportCommand>(this, *m_database, *m_status, m_prompter);
    m_import->showImported = [this] {
        m_browser->showChangedState(true);
        showLoadedDatabase();
    };

    buildBrowserPanel();
    buildConversionBox();
    connectCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBrowserPanel()
{
    m_browserPanel = new QWidget(this);
    m_browserPanel->setObjectName(QStringLiteral("BrowserPanel"));
    auto* layout = new QVBoxLayout(m_browserPanel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_searchPanel = new browser::SearchPanel(m_config, *m_database, *m_browser, *m_browserShell, m_prompter,
                                             m_displayMode, m_browserPanel);
    m_searchPanel->hide();
    layout->addWidget(m_searchPanel);

    m_pager = new QTabWidget(m_browserPanel);
    m_pager->setObjectName(QStringLiteral("Pager"));
    layout->addWidget(m_pager, 1);

    auto* listenSeite = new QWidget;
    listenSeite->setObjectName(QStringLiteral("ListenSeite"));
    auto* listLayout = new QVBoxLayout(listenSeite);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter1 = new QSplitter(Qt::Horizontal, listenSeite);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_inhaltTree = m_browser->inhaltTree();
    m_inhalt = m_browser->inhalt();
    m_splitter1->addWidget(m_inhaltTree);
    m_splitter1->addWidget(m_inhalt);
    connect(m_splitter1, &QSplitter::splitterMoved, this,
            [this] { m_browser->Splitter1Moved(m_inhaltTree->width()); });
    m_inhalt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_inhalt, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_contextMenuAttached)
            m_actions.InhaltPopup->popup(m_inhalt->viewport()->mapToGlobal(pos));
    });
    m_splitter1->setStretchFactor(1, 1);
    listLayout->addWidget(m_splitter1);
    m_pager->addTab(listenSeite, QStringLiteral("Listenansicht"));

    auto* coverSeite = new QWidget;
    coverSeite->setObjectName(QStringLiteral("CoverSeite"));
    m_pager->addTab(coverSeite, QStringLiteral("Coveransicht"));

    // The details page joins the pager with the first details command.
    m_details = new browser::DetailsController(m_config, *m_database, *m_browser, *m_browserShell, m_pager,
                                               listenSeite, coverSeite, this);
    m_extras = new BrowserExtras(this, m_config, *m_database, *m_browser, *m_details, coverSeite, m_actions,
                                 m_prompter);

    setCentralWidget(m_browserPanel);
}

void MainWindow::connectCommands()
{
    auto guarded = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            platform::runGuarded(m_prompter, [this, handler] { (this->*handler)(); });
        });
    };
    auto databaseCommand = [this](QAction* action, void (store::Database::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            platform::runGuarded(m_prompter, [this, handler] { ((*m_database).*handler)(); });
        });
    };
    databaseCommand(m_actions.Neuerstellen1, &store::Database::Neuerstellen1Click);
    databaseCommand(m_actions.Laden1, &store::Database::Laden1Click);
    databaseCommand(m_actions.Speichern1, &store::Database::Speichern1Click);
    databaseCommand(m_actions.Speichernals1, &store::Database::Speichernals1Click);
    databaseCommand(m_actions.Schliessen1, &store::Database::Schliessen1Click);
    guarded(m_actions.Beenden1, &MainWindow::Beenden1Click);
    // The action toggles itself; the handler wants the state before the click.
    connect(m_actions.Suchen1, &QAction::triggered, this, [this](bool checkedNow) {
        m_actions.Suchen1->setChecked(m_searchPanel->Suchen1Click(!checkedNow));
    });
    auto editingCommand = [this](QAction* action, void (editing::EditingCommands::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            platform::runGuarded(m_prompter, [this, handler] { ((*m_editing).*handler)(); });
        });
    };
    editingCommand(m_actions.Anlegen1, &editing::EditingCommands::Anlegen1Click);
    editingCommand(m_actions.Bearbeiten2, &editing::EditingCommands::Bearbeiten2Click);
    editingCommand(m_actions.Nichtverliehen1, &editing::EditingCommands::Nichtverliehen1Click);
    guarded(m_actions.Datenbanksortieren1, &MainWindow::Datenbanksortieren1Click);
    for (auto [action, handler] : {std::pair{m_actions.Exportieren1, &Exportieren1Click},
                                   std::pair{m_actions.Drucken1, &Drucken1Click}}) {
        connect(action, &QAction::triggered, this,
                [this, handler] { platform::runGuarded(m_prompter, [this, handler] { handler(*this); }); });
    }
    guarded(m_actions.Eigenschaften1, &MainWindow::Eigenschaften1Click);
    connect(m_actions.Importieren1, &QAction::triggered, this,
            [this] { platform::runGuarded(m_prompter, [this] { m_import->Importieren1Click(); }); });
    connect(m_actions.OnlineInfoSuche1, &QAction::triggered, this,
            [this] { platform::runGuarded(m_prompter, [this] { m_online->OnlineInfoSuche1Click(); }); });

    // F1 opens the user guide: at the highlighted menu item's help context
    // inside a menu, at the start page elsewhere.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { platform::showHelp(13001); });
    for (QMenu* menu : findChildren<QMenu*>())
        menu->installEventFilter(this);
    guarded(m_actions.ber1, &MainWindow::ber1Click);
    guarded(m_actions.FullUpdateService1, &MainWindow::FullUpdateService1Click);
    guarded(m_actions.Homepage1, &MainWindow::Homepage1Click);
    guarded(m_actions.Wasistneu1, &MainWindow::Wasistneu1Click);
    guarded(m_actions.Einstellungen1, &MainWindow::Einstellungen1Click);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->activeAction()) {
            const int context = helpContextOf(menu->activeAction());
            platform::showHelp(context ? context : 13001);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Beenden1Click()
{
    close();
}

void MainWindow::FormCreate(const QString& executablePath, const QString& databaseArgument)
{
    m_executablePath = executablePath;

    // 1. Caption with version and copyright.
    setWindowTitle(WindowCaption + QLatin1Char(' ') + platform::ownFileVersion() + QStringLiteral(" - ")
                   + platform::legalCopyright());

    // 2. Registration, 3. settings. A registry error ends that step only:
    // the program keeps running with what was read.
    platform::runGuarded(m_prompter, [&] {
        LiveUpdateRegistry::RegisterApplication(executablePath, MutexName, platform::ownFileVersion());
    });
    platform::runGuarded(m_prompter, [&] { LoadSettings(m_config); });

    // 4. No database yet.
    DisabledButtons();

    // 5.-7. The lists live in the database; it builds the recent list.
    platform::runGuarded(m_prompter, [this] { m_database->UpdateLoadAgain(); });

    // 8. Window geometry.
    restoreGeometry();
    m_geometryAtStart = currentGeometry();

    // 9. Start-up load. Unsaved work of a run that was killed comes first:
    // the load of another database would not touch it, but the user should
    // decide about it before working on. A database named on the command
    // line takes the place of "Last databasefile".
    const auto started = qScopeGuard([this] { m_started = true; });
    bool restored = false;
    platform::runGuarded(m_prompter,
                         [&] { restored = store::offerRecovery(*m_database, store::recoveryFolder()); });
    if (!databaseArgument.isEmpty()) {
        platform::runGuarded(m_prompter, [&] { m_database->openNamed(databaseArgument); });
        return;
    }
    if (restored)
        return;
    if (m_config.loadLastDatabase && !m_config.lastDatabasefile.isEmpty()
        && QFile::exists(m_config.lastDatabasefile)) {
        const QString path = m_config.lastDatabasefile;
        platform::runGuarded(m_prompter, [&] { m_database->startupLoad(path); });
    }
}

void MainWindow::restoreGeometry()
{
    if (!m_config.savePosition)
        return;
    switch (m_config.windowState) {
    case 0:
        setWindowState(Qt::WindowMaximized);
        return; // the stored position is not applied to a maximised window
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
    if (m_config.mainWidth > 0 && m_config.mainHeight > 0)
        setGeometry(m_config.mainLeft, m_config.mainTop, m_config.mainWidth, m_config.mainHeight);
}

// Top, left, width, height and state as the settings keep them.
QList<int> MainWindow::currentGeometry() const
{
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const int state = isMaximized() ? 0 : isMinimized() ? 1 : 2;
    return {g.top(), g.left(), g.width(), g.height(), state};
}

void MainWindow::storeGeometry()
{
    // A window nobody moved, resized or maximised has nothing to tell the
    // settings; copying it anyway would overwrite a stored geometry the
    // start could not read (a damaged value before it) with the default one.
    const QList<int> now = currentGeometry();
    if (now == m_geometryAtStart)
        return;
    m_config.mainTop = now[0];
    m_config.mainLeft = now[1];
    m_config.mainWidth = now[2];
    m_config.mainHeight = now[3];
    m_config.windowState = quint8(now[4]);
}

void MainWindow::EnabledButtons()
{
    m_contextMenuAttached = true;
    enableDatabaseCommands(m_actions);
    m_actions.Suchen1->setChecked(m_searchPanel->applySearchstate());
    m_browserPanel->show();
    if (!m_database->databasePath().isEmpty())
        platform::runGuarded(m_prompter, [&] { platform::makeFolder(m_database->imageFolder()); });
    m_inhaltTree->setVisible(m_config.showContaintsTree);
    if (m_config.showContaintsTree) {
        const int treeWidth = m_browser->startTreeWidth();
        const int total = qMax(m_splitter1->width(), treeWidth + 1);
        m_splitter1->setSizes({treeWidth, total - treeWidth});
    }
    // Grid lines, font slot 0 and hints of the list, then its columns.
    m_browser->applyViewSettings();
    m_browser->SetColumns();
    m_details->UpdateTabsExecute();
    m_extras->databaseOpened();
    if (m_database->accessMode() == store::ReadOnlyAccess)
        ReadOnlyButtons();
}

void MainWindow::DisabledButtons()
{
    m_contextMenuAttached = false;
    disableDatabaseCommands(m_actions);
    m_browserPanel->hide();
}

void MainWindow::ReadOnlyButtons()
{
    m_contextMenuAttached = false;
    readOnlyCommands(m_actions);
}

platform::Answer MainWindow::Nachricht(const QString& text, const QString& caption,
                                       platform::MessageKind kind)
{
    platform::Message message;
    message.text = text;
    message.caption = caption;
    message.kind = kind;
    message.alwaysOnTop = true;
    message.programIcon = true;
    return m_prompter.message(message);
}

void MainWindow::showSplash()
{
    m_splash = new AboutDialog(nullptr);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_splash, &QObject::destroyed, this, [this] { m_splash = nullptr; });
    m_splash->showAsSplash();
    // A splash that waits for a list that never comes (no database opened at
    // start) would sit on top of the window; it goes after a few seconds.
    QTimer::singleShot(SplashSeconds * 1000, m_splash, &QWidget::close);
}

void MainWindow::closeSplash()
{
    delete m_splash;
    m_splash = nullptr;
}

void MainWindow::ber1Click()
{
    closeSplash();
    AboutDialog about(this);
    about.showAsAboutBox();
}

void MainWindow::storeColumnLayout()
{
    // Without a list on screen there is no layout to take; the stored one
    // stays for the next database.
    const auto layout = m_browser->columnLayout();
    if (!m_database->isOpen() || layout.isEmpty())
        return;
    QString positions;
    for (const auto& [tag, width] : layout) {
        positions += QString::number(tag) + QLatin1Char(',');
        if (tag >= 0 && tag < ConfigT::ColumnCount)
            m_config.columnWidth[tag] = width;
    }
    m_config.columnPositions = positions;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    storeColumnLayout();
    CloseRules rules;
    rules.securityQuestions = m_config.securityQuestions;
    rules.databaseAutosave = m_config.saveDatabaseAutosave;
    rules.changed = m_database->isChanged();
    if (closeQuery(rules, m_prompter, [this] { m_database->DatenbankSpeichern(); })) {
        m_closeAccepted = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::requestClose()
{
    close();
}

void MainWindow::showLoadedDatabase()
{
    m_searchPanel->resetDisplayMode();
    m_browser->InhaltAnzeigen();
}

void MainWindow::clearBrowser()
{
    m_browser->clear();
    m_extras->databaseClosed();
    m_pager->setCurrentIndex(0);
}

void MainWindow::buildConversionBox()
{
    // Shown over the window while an old database is converted.
    auto* box = new store::ConversionProgressBox(this);
    m_conversionBox = box;
    installConversion(*this, *box);
}

void MainWindow::showConversionProgress(bool visible)
{
    if (visible) {
        m_conversionBox->resize(409, 297);
        m_conversionBox->move((width() - 409) / 2, (height() - 297) / 2);
        m_conversionBox->raise();
    }
    m_conversionBox->setVisible(visible);
}

void MainWindow::rebuildRecentMenu(const QStringList& recentPaths)
{
    QMenu* menu = m_actions.Nochmalladen1;
    menu->clear();
    menu->menuAction()->setVisible(!recentPaths.isEmpty());
    for (int i = 0; i < recentPaths.size(); ++i) {
        const QString path = recentPaths.at(i);
        if (path.isEmpty())
            continue;
        // The caption shows the path; "&" would make a mnemonic of it, so it
        // is doubled for display only. The click uses the path itself.
        QString caption = path;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(style()->standardIcon(QStyle::SP_FileIcon), caption);
        item->setObjectName(QStringLiteral("LastLoadedFile%1").arg(i));
        item->setData(path);
        // Queued: the click rebuilds this very menu, which must not happen
        // while the item is still delivering its signal.
        connect(
            item, &QAction::triggered, this,
            [this, path] {
                platform::runGuarded(m_prompter, [this, path] { m_database->lastLoadClick(path); });
            },
            Qt::QueuedConnection);
    }
}

void MainWindow::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;

    // A normal end: the unsaved changes (if any) were saved or declined in
    // the close query, so nothing is left to recover.
    m_recovery->remove();
    // 1. Temp files. 2. The recent list into the "Last load" slots.
    m_database->deleteTempFiles();
    m_database->storeRecentList();
    // 4. Geometry, 5. settings.
    storeGeometry();
    platform::runGuarded(m_prompter, [&] { WriteSettings(m_config); });
}

void MainWindow::openHandedOver(const QString& path)
{
    if (m_destroyed || m_closeAccepted)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A question or dialog is open (perhaps the save question of a command
    // in progress): the database waits until the user is done with it.
    if (!m_started || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(300, this, [this, path] { openHandedOver(path); });
        return;
    }
    platform::runGuarded(m_prompter, [&] { m_database->openNamed(path); });
}

void MainWindow::FullUpdateService1Click()
{
    const QString updater = updaterPath(platform::programFolder());
    if (!QFile::exists(updater)) {
        m_prompter.error(QStringLiteral("Die Datei ZUP wurde nicht gefunden."));
        return;
    }
    // The update program replaces our files, so it only starts once the user
    // agreed to close (the close questions apply as for "Beenden").
    if (!close())
        return;
    startUpdater(updater, m_executablePath);
}

void MainWindow::Homepage1Click()
{
    platform::shellOpen(homepageAddress());
}

void MainWindow::Datenbanksortieren1Click()
{
    mainwin::Datenbanksortieren1Click(*this);
}

void MainWindow::Eigenschaften1Click()
{
    mainwin::Eigenschaften1Click(*this);
}

void MainWindow::Wasistneu1Click()
{
    showNews(newsPluginPath(platform::programFolder()));
}

} // namespace mainwin
