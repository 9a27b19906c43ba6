/*
 * Keeps the pager's pages in step with the settings and the active page. The details page exists
 * only while it is being shown, and the cover page only while browser thumbnails are switched on.
 */
#include "browser/PagerRules.h"

#include "browser/DetailsGallery.h"
#include "browser/DetailsPageWriter.h"

#include "settings/ConfigT.h"

namespace browser::pager {

namespace {

void removeDetails(PagerPages& pages)
{
    // Removes the page only when it is present, so callers need not check first.
    if (pages.contains(Page::Details))
        pages.remove(Page::Details);
}

} // namespace

void UpdateTabs(PagerPages& pages, const ConfigT& config)
{
    // The details page is always dropped; the cover page is added or removed only when its
    // presence differs from the thumbnail setting.
    removeDetails(pages);
    const bool coverShown = pages.contains(Page::Cover);
    if (coverShown && !config.displayBrowserThumbnails)
        pages.remove(Page::Cover);
    else if (!coverShown && config.displayBrowserThumbnails)
        pages.add(Page::Cover);
}

void PagerChange(PagerPages& pages, Page active, DetailsGallery* gallery)
{
    switch (active) {
    case Page::List:
        // Going back to the list resets the caption and hides the detail box before the page goes.
        pages.setDetailsCaption(QString::fromLatin1(details::NoEntryCaption));
        pages.setDetailBoxVisible(false);
        removeDetails(pages);
        break;
    case Page::Cover:
        // Without a gallery the reload is skipped, but the details page is still removed.
        if (gallery)
            gallery->reloadGallery(QString::fromLatin1(GalleryPattern));
        removeDetails(pages);
        break;
    case Page::Details:
        break;
    }
}

void showDetailsPage(PagerPages& pages, const QString& caption)
{
    // The page is added first, so it exists before it is activated.
    if (!pages.contains(Page::Details))
        pages.add(Page::Details);
    pages.activate(Page::Details);
    pages.setDetailsCaption(caption);
    pages.setDetailBoxVisible(true);
}

} // namespace browser::pager
