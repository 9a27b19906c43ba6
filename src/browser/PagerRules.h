#pragma once

#include <QString>

struct ConfigT;

namespace browser {

class DetailsGallery;

namespace pager {

// The three pages of the browser's pager `Pager`.
enum class Page { List, Cover, Details };

inline constexpr char ListPageCaption[] = "Listenansicht";
inline constexpr char CoverPageCaption[] = "Coveransicht";
inline constexpr int ListPageImage = 51;
inline constexpr int CoverPageImage = 13;
inline constexpr int DetailsPageImage = 53;
// The gallery shows every file of the image folder.
inline constexpr char GalleryPattern[] = "*.*";

// What the page rules do to the pager. A removed page stays in memory and
// can be added again; an added page comes last.
class PagerPages {
public:
    virtual ~PagerPages() = default;
    virtual bool contains(Page page) const = 0;
    virtual void add(Page page) = 0;
    virtual void remove(Page page) = 0;
    virtual void activate(Page page) = 0;
    // The details page's caption and its panel `DetailBox`.
    virtual void setDetailsCaption(const QString& caption) = 0;
    virtual void setDetailBoxVisible(bool visible) = 0;
};

// UpdateTabsExecute: no details page; the cover page exactly while
// "Display Browser Thumbnails" is on.
void UpdateTabs(PagerPages& pages, const ConfigT& config);

// PagerChange for the page that became active: the list page empties and
// removes the details page, the cover page reloads the gallery (when there
// is one) and removes the details page, the details page changes nothing.
void PagerChange(PagerPages& pages, Page active, DetailsGallery* gallery);

// Steps 9 and 10 of the details command: the details page is added (once)
// and made active, then it gets its caption and shows `DetailBox`.
void showDetailsPage(PagerPages& pages, const QString& caption);

} // namespace pager
} // namespace browser
