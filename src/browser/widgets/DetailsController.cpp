/*
 * Wires the details page into the browser's pager. The constructor creates the page and PagerTabs,
 * puts its page rule and gallery reset into the EntryBrowser's hooks, and watches the list
 * viewport for double clicks. InhaltDblClick runs the details command for the first selected key.
 * When that gives a result, it loads the page file, shows the page and selects the matching
 * thumbnail. A gallery double click first sets the command's gallery entry from the thumbnail's
 * file name and then takes the same path. On either path, file errors are shown by the shell as
 * messages.
 */
#include "browser/widgets/DetailsController.h"

#include "browser/BrowserShell.h"
#include "browser/DetailsGallery.h"
#include "browser/widgets/DetailsPage.h"
#include "browser/widgets/DetailsViewer.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"
#include "browser/widgets/PagerTabs.h"

#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "store/Database.h"

#include <QEvent>
#include <QTabWidget>

namespace browser {

DetailsController::DetailsController(const ConfigT& config, store::Database& database, EntryBrowser& browser,
                                     BrowserShell& shell, QTabWidget* pager, QWidget* listPage,
                                     QWidget* coverPage, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_database(database)
    , m_browser(browser)
    , m_shell(shell)
    , m_command(config, database)
    , m_browserAlive(&browser)
{
    setObjectName(QStringLiteral("DetailsController"));
    m_page = new DetailsPage(pager);
    m_tabs = new PagerTabs(pager, listPage, coverPage, m_page, this);
    connect(m_tabs, &PagerTabs::pageActivated, this, &DetailsController::pageActivated);

    // The browser calls these hooks. The destructor clears them while the browser still exists, so
    // it never calls into a destroyed controller.
    m_browser.applyPageRule = [this] { PagerChange(); };
    m_browser.resetGalleryEntry = [this] { m_command.galleryEntry = -1; };
    // A double click on an empty part of the list shows the selected row
    // too, and the view reports double clicks only on rows.
    if (EntryListView* view = m_browser.inhalt()) {
        m_listViewport = view->viewport();
        m_listViewport->installEventFilter(this);
    }
}

DetailsController::~DetailsController()
{
    // These QPointer members turn null once their object is gone, so the destructor only touches
    // objects that still exist.
    if (m_listViewport)
        m_listViewport->removeEventFilter(this);
    if (m_browserAlive) {
        m_browser.applyPageRule = nullptr;
        m_browser.resetGalleryEntry = nullptr;
    }
}

void DetailsController::UpdateTabsExecute()
{
    pager::UpdateTabs(*m_tabs, m_config);
}

void DetailsController::PagerChange()
{
    pager::Page page;
    // The rule runs only when the pager reports a current page.
    if (m_tabs->currentPage(&page))
        pageActivated(page);
}

void DetailsController::pageActivated(pager::Page page)
{
    pager::PagerChange(*m_tabs, page, m_gallery);
}

void DetailsController::InhaltDblClick()
{
    // Only the first of several selected keys is used; with no selection the command gets an empty
    // optional.
    std::optional<qint64> selected;
    const QList<qint64> keys = m_browser.selectedKeys();
    if (!keys.isEmpty())
        selected = keys.first();
    try {
        const std::optional<details::DetailsShown> shown = m_command.run(selected);
        // With no result nothing is shown and the page stays as it was.
        if (!shown)
            return;
        m_page->viewer()->showFile(shown->pagePath);
        pager::showDetailsPage(*m_tabs, shown->caption);
        // A cover is selected only when the command names one and a gallery has been set.
        if (shown->coverToSelect && m_gallery)
            m_gallery->selectThumbnail(*shown->coverToSelect);
    } catch (const platform::FileError& error) {
        m_shell.showError(platform::errorText(error));
    }
}

void DetailsController::ThumbnailList1DblClick(const QString& thumbnailFile)
{
    if (thumbnailFile.isEmpty())
        return;
    try {
        // Only the file name part of the thumbnail's path is matched against the records, read
        // through the database's read path.
        m_command.galleryEntry =
            details::findRecordByImageName(m_database.readPath(), platform::fileNameOf(thumbnailFile));
    } catch (const platform::FileError& error) {
        m_shell.showError(platform::errorText(error));
        // When the lookup fails, the details command does not run.
        return;
    }
    InhaltDblClick();
}

void DetailsController::ThumbnailList1Exit()
{
    // Leaving the gallery clears the entry it set.
    m_command.galleryEntry = -1;
}

bool DetailsController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listViewport && event->type() == QEvent::MouseButtonDblClick) {
        // After the view has handled the click, so the selection is final.
        QMetaObject::invokeMethod(this, &DetailsController::InhaltDblClick, Qt::QueuedConnection);
    }
    // The event is passed on unchanged, so the view still handles the double click itself.
    return QObject::eventFilter(watched, event);
}

} // namespace browser
