#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <memory>

// The cover gallery's pictures without widgets: which files of the image
// folder it shows, and their thumbnails decoded on worker threads.
namespace browser {

// The picture files of a folder the gallery shows, in the folder's listing
// order (by name, without regard to case): extensions ".jpg", ".jpeg",
// ".gif", ".bmp", ".ico", ".wmf", ".emf" in any case. Only regular files
// (links to regular files included); other entries are left out.
QStringList galleryFiles(const QString& folder);

// One thumbnail: the picture read under the side-file rule (a regular file
// inside folder, links resolved, at most 64 MB) and decoded at most
// size x size pixels, proportions kept. A JPEG is decoded at a reduced
// scale straight away, so a 30,000 x 30,000 picture costs what a small one
// does. A null image when the file is refused or cannot be decoded.
QImage decodeThumbnail(const QString& path, int size);

// Decodes the thumbnails of one gallery load on a worker pool, in row
// order, rows asked for by the view first. Finished thumbnails arrive on
// the thread that owns the loader (decoded()); they are kept in a cache by
// file, size and modification time, so turning to the cover page again
// shows them at once. A new load() drops whatever the previous one had
// still queued.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts a load of folder + names at the given thumbnail size.
    void load(const QString& folder, const QStringList& names, int size);
    // Drops the current load (rows stay as decoded so far).
    void cancel();
    // The view wants this row now: it goes to the front of the queue.
    void prefer(int row);

    int rowCount() const { return int(m_rows.size()); }
    // Whether the row's decode has finished (a failed one included).
    bool isDone(int row) const;
    // The row's thumbnail; null while pending or when the file could not be
    // decoded (see isFailed).
    QImage thumbnail(int row) const;
    bool isFailed(int row) const;
    int doneCount() const { return m_doneCount; }
    bool allDone() const { return m_doneCount == rowCount(); }

    // What the cache knows a thumbnail by: path, size, modification time
    // and file size.
    static QString cacheKey(const QString& path, int size);

    // Worker threads; two by default (the decode is CPU-bound).
    void setThreads(int threads) { m_pool.setMaxThreadCount(threads); }

signals:
    void decoded(int row);
    void finished();

private:
    struct Queue;
    struct Row {
        QString path;
        QImage image;
        bool done = false;
        bool failed = false;
    };
    void take(quint64 generation, int row, const QImage& image, const QString& key);
    void startWorkers();

    std::shared_ptr<Queue> m_queue;
    QThreadPool m_pool;
    std::vector<Row> m_rows;
    QHash<QString, QImage> m_cache; // cache key -> thumbnail (null: failed)
    QString m_folder;
    quint64 m_generation = 0;
    int m_size = 0;
    int m_doneCount = 0;
};

} // namespace browser
