#pragma once

#include "browser/DetailsCommand.h"
#include "browser/PagerRules.h"

#include <QObject>
#include <QPointer>

struct ConfigT;
class QTabWidget;
class QWidget;
namespace store {
class Database;
}

namespace browser {

class BrowserShell;
class DetailsGallery;
class DetailsPage;
class EntryBrowser;
class PagerTabs;

// The details page in the browser's pager: the pager's page rules, the
// details command of the entry list and the gallery's route into it. Puts
// its page rule and the reset of the remembered gallery entry into the
// entry browser's hooks, and answers double clicks anywhere in the list.
class DetailsController : public QObject {
    Q_OBJECT
public:
    // listPage and coverPage are pages of `pager`; coverPage may be null.
    // The details page is made here and kept out of the pager until the
    // first details command.
    DetailsController(const ConfigT& config, store::Database& database, EntryBrowser& browser,
                      BrowserShell& shell, QTabWidget* pager, QWidget* listPage, QWidget* coverPage,
                      QObject* parent = nullptr);
    ~DetailsController() override;

    DetailsPage* detailsPage() const { return m_page; }
    PagerTabs& tabs() { return *m_tabs; }
    details::DetailsCommand& command() { return m_command; }

    // The gallery, once there is one; null works as no gallery.
    void setGallery(DetailsGallery* gallery) { m_gallery = gallery; }

    // Action "Tabs aktualisieren": run when a database is opened.
    void UpdateTabsExecute();
    // The page rule for the page now shown; the list refresh runs it too.
    void PagerChange();
    // The details command: the list's double click.
    void InhaltDblClick();
    // The gallery's double click on a thumbnail file (its path or name).
    void ThumbnailList1DblClick(const QString& thumbnailFile);
    void ThumbnailList1Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageActivated(pager::Page page);

    const ConfigT& m_config;
    store::Database& m_database;
    EntryBrowser& m_browser;
    BrowserShell& m_shell;
    details::DetailsCommand m_command;
    DetailsPage* m_page = nullptr;
    PagerTabs* m_tabs = nullptr;
    DetailsGallery* m_gallery = nullptr;
    QPointer<QWidget> m_listViewport;
    QPointer<EntryBrowser> m_browserAlive; // the hooks are taken back only while it lives
};

} // namespace browser
