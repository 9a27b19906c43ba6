#pragma once

#include <QString>

namespace browser {

// What the details page and the pager need from the cover gallery. The
// gallery implements it; without a gallery the details page works alone.
class DetailsGallery {
public:
    virtual ~DetailsGallery() = default;

    // Reloads the thumbnails from the image folder with a file pattern.
    virtual void reloadGallery(const QString& pattern) = 0;
    // Selects the first thumbnail whose caption equals the name (exact
    // comparison), so the gallery follows the entry the details page shows.
    virtual void selectThumbnail(const QString& caption) = 0;
};

} // namespace browser
