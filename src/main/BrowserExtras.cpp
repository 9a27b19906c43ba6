/*
 * Wires the cover gallery, the info balloon and the quick entry commands into the main window. The
 * constructor creates the gallery on the cover page and the balloon under the main window as Qt
 * children, and owns the QuickActionCommands through a unique_ptr. It connects gallery signals to
 * the DetailsController, the list's info tips to the balloon, and menu actions to the quick
 * commands, each run under runGuarded. databaseOpened and databaseClosed reset the balloon and
 * load or clear the gallery.
 */
#include "main/BrowserExtras.h"

#include "main/MainActions.h"

#include "browser/PagerRules.h"
#include "browser/widgets/BalloonInfo.h"
#include "browser/widgets/CoverGallery.h"
#include "browser/widgets/DetailsController.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"
#include "editing/widgets/QuickActionCommands.h"
#include "platform/CommandGuard.h"
#include "settings/ConfigT.h"

#include <QAction>
#include <QVBoxLayout>

namespace mainwin {

BrowserExtras::BrowserExtras(QWidget* mainWindow, ConfigT& config, store::Database& database,
                             browser::EntryBrowser& browser, browser::DetailsController& details,
                             QWidget* coverPage, const MainActions& actions, platform::Prompter& prompter)
    : QObject(mainWindow)
    , m_config(config)
    , m_details(details)
    , m_gallery(new browser::CoverGallery(config, database, coverPage))
    , m_balloon(new browser::BalloonInfo(config, database, mainWindow))
    , m_quick(std::make_unique<editing::QuickActionCommands>(config, database, browser, prompter))
{
    // Without margins the gallery fills the cover page edge to edge.
    auto* layout = new QVBoxLayout(coverPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gallery);
    // The details controller gets the gallery before the signals below are connected to it.
    details.setGallery(m_gallery);
    connect(m_gallery, &browser::CoverGallery::thumbnailDoubleClicked, &details,
            &browser::DetailsController::ThumbnailList1DblClick);
    connect(m_gallery, &browser::CoverGallery::focusLost, &details,
            &browser::DetailsController::ThumbnailList1Exit);

    connect(browser.inhalt(), &browser::EntryListView::infoTip, this, [this, &browser, &prompter](int row) {
        // A tip may arrive for a row the model no longer holds after the list changed; such rows
        // are ignored before the key is read.
        if (row < 0 || row >= browser.model().rowCount())
            return;
        const qint64 key = browser.model().row(row).key;
        // Under runGuarded an error from the balloon is shown by the prompter instead of leaving
        // the slot.
        platform::runGuarded(prompter, [&] { m_balloon->InhaltInfoTip(row, key); });
    });

    editing::QuickActionCommands& quick = *m_quick;
    quick.dialogParent = mainWindow;
    // These callbacks let the quick commands reach the gallery, the details and the window without
    // knowing these classes.
    quick.reloadGallery = [this] {
        m_gallery->reloadGallery(QString::fromLatin1(browser::pager::GalleryPattern));
    };
    quick.resetGalleryEntry = [this] { m_details.ThumbnailList1Exit(); };
    quick.repaint = [mainWindow] { mainWindow->update(); };
    // Binds an action to a member function pointer; the handler is captured by value, and each
    // trigger calls it on m_quick under runGuarded.
    auto command = [this, &prompter](QAction* action, void (editing::QuickActionCommands::*handler)()) {
        connect(action, &QAction::triggered, this, [this, &prompter, handler] {
            platform::runGuarded(prompter, [this, handler] { ((*m_quick).*handler)(); });
        });
    };
    command(actions.Lschen1, &editing::QuickActionCommands::Lschen1Click);
    command(actions.Coverhinzu, &editing::QuickActionCommands::CoverhinzuClick);
    command(actions.ZwischenAblage, &editing::QuickActionCommands::ZwischenAblageClick);
    command(actions.Heutezuletztgesehen1, &editing::QuickActionCommands::Heutezuletztgesehen1Click);
    command(actions.Mediumeinlesen1, &editing::QuickActionCommands::Mediumeinlesen1Click);
}

BrowserExtras::~BrowserExtras() = default;

void BrowserExtras::databaseOpened()
{
    m_balloon->forgetLastRow();
    if (m_config.displayBrowserThumbnails)
        m_gallery->reloadGallery(QString::fromLatin1(browser::pager::GalleryPattern));
}

void BrowserExtras::databaseClosed()
{
    m_balloon->forgetLastRow();
    // Runs the balloon's timer step right away instead of waiting for its timer.
    m_balloon->Timer1Timer();
    // A closed database leaves no thumbnails behind.
    m_gallery->clearGallery();
}

} // namespace mainwin
