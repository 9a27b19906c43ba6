#pragma once

#include "browser/DetailsGallery.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

struct ConfigT;
namespace store {
class Database;
}

namespace browser {

class ThumbnailLoader;

// The gallery's rows: one per picture file, the caption its file name, the
// decoration its thumbnail once decoded. Asking for a row's decoration puts
// that row first in the decoder's queue, so what is on screen comes first.
class GalleryModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole + 1; // full path of the file
    static constexpr int StateRole = Qt::UserRole + 2; // 0 pending, 1 decoded, 2 not decodable

    explicit GalleryModel(QObject* parent = nullptr);

    void load(const QString& folder, const QStringList& names, int thumbnailSize);
    void clear();
    ThumbnailLoader& loader() { return *m_loader; }
    int rowOfCaption(const QString& caption) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ThumbnailLoader* m_loader;
    QString m_folder;
    QStringList m_names;
};

// The cover gallery `ThumbnailList1` on the cover page: the image folder's
// pictures as thumbnails in 7 columns, without captions and hints,
// selection shown. Opens at once however many covers there are; the
// thumbnails fill in as they are decoded on worker threads, and a picture
// that cannot be decoded shows a crossed-out frame.
class CoverGallery : public QListView, public DetailsGallery {
    Q_OBJECT
public:
    CoverGallery(const ConfigT& config, const store::Database& database, QWidget* parent = nullptr);

    // "Thumbnail Size" (120 when unset), then the files of the image folder.
    void reloadGallery(const QString& pattern) override;
    void selectThumbnail(const QString& caption) override;
    // Schliessen: no thumbnails.
    void clearGallery();

    GalleryModel& galleryModel() { return *m_model; }
    int thumbnailSize() const { return m_size; }

signals:
    // ThumbnailList1DblClick with the file of the thumbnail.
    void thumbnailDoubleClicked(const QString& path);
    // ThumbnailList1Exit
    void focusLost();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();

    const ConfigT& m_config;
    const store::Database& m_database;
    GalleryModel* m_model;
    int m_size = 120;
};

} // namespace browser
