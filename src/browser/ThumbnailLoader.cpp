/*
 * Picks the gallery's picture files, decodes one scaled thumbnail, and runs the decodes of a load
 * on a thread pool. ThumbnailLoader keeps its rows and cache on its own thread, while a
 * mutex-guarded Queue shared with the workers hands out row indices. Each load() raises a
 * generation number; workers stamp every result with the one they took, and take() drops results
 * from an earlier load. Results come back by queued invocation, go into the row and the cache, and
 * are announced by decoded() and finished().
 */
#include "browser/ThumbnailLoader.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QRunnable>
#include <deque>
#include <functional>

namespace browser {

namespace {

bool isGalleryPicture(const QString& name)
{
    // Matched without regard to case, so "COVER.JPG" counts.
    static const char* const extensions[] = {".jpg", ".jpeg", ".gif", ".bmp", ".ico", ".wmf", ".emf"};
    for (const char* extension : extensions) {
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QStringList galleryFiles(const QString& folder)
{
    QStringList names;
    // Hidden files are listed too, sorted by name ignoring case.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // QDir::Files lists devices and FIFOs too: the gallery shows files.
        if (entry.isFile() && isGalleryPicture(entry.fileName()))
            names.append(entry.fileName());
    }
    return names;
}

QImage decodeThumbnail(const QString& path, int size)
{
    QByteArray bytes;
    try {
        // Every read failure gives a null image, which the loader records as a failed row.
        bytes = platform::readSideFile(path);
    } catch (const platform::FileError&) {
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // A format that cannot report its size counts as undecodable.
    if (!full.isValid() || full.isEmpty())
        return {};
    // Example: 4000x3000 at size 120 gives 120x90; 10000x1 scales to 120x0, and expandedTo keeps
    // it at 120x1.
    const QSize target = full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Only shrinks: an 80x60 picture at size 120 keeps 80x60 instead of growing to 120x90.
    if (target.width() < full.width() || target.height() < full.height())
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Three bytes a pixel: 5,000 thumbnails of 120 pixels stay near 150 MB.
    return image.convertToFormat(QImage::Format_RGB888);
}

QString ThumbnailLoader::cacheKey(const QString& path, int size)
{
    const QFileInfo info(path);
    // Modification time and file size in the key make an edited file miss the cache.
    return path + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n')
           + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n')
           + QString::number(info.size());
}

// Shared through shared_ptr with the worker lambdas; every field is read and written only under
// the mutex.
struct ThumbnailLoader::Queue {
    QMutex mutex;
    quint64 generation = 0;
    int size = 0;
    std::deque<int> pending;
    std::vector<QString> paths;
    // Indexed by row; keeps a row pushed twice by prefer() from being decoded twice.
    std::vector<char> taken; // a worker has it (or it came from the cache)
};

namespace {

class DecodeWorker : public QRunnable {
public:
    using Deliver = std::function<void(quint64, int, QImage, QString)>;
    using Next = std::function<bool(quint64&, int&, QString&, int&)>;
    DecodeWorker(Next next, Deliver deliver)
        : m_next(std::move(next))
        , m_deliver(std::move(deliver))
    {
    }
    void run() override
    {
        quint64 generation = 0;
        int row = -1;
        QString path;
        int size = 0;
        // A worker ends when the queue is empty, so after cancel() it stops once its current
        // decode is delivered.
        while (m_next(generation, row, path, size)) {
            // The key before the decode: a file changed meanwhile is decoded
            // again at the next visit rather than kept under its new key.
            QString key = ThumbnailLoader::cacheKey(path, size);
            m_deliver(generation, row, decodeThumbnail(path, size), std::move(key));
        }
    }

private:
    Next m_next;
    Deliver m_deliver;
};

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_queue(std::make_shared<Queue>())
{
    m_pool.setMaxThreadCount(2);
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Emptying the queue first lets waitForDone() wait only for the decodes already running.
    cancel();
    m_pool.waitForDone();
}

void ThumbnailLoader::cancel()
{
    QMutexLocker lock(&m_queue->mutex);
    // m_generation stays as it was, so a decode already taken still arrives in take() and is kept.
    ++m_queue->generation;
    m_queue->pending.clear();
}

void ThumbnailLoader::load(const QString& folder, const QStringList& names, int size)
{
    // The trailing slash lets base + name form a path and makes the folder comparison below
    // independent of how it was written.
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The cache serves one image folder; another database starts afresh.
    if (base != m_folder)
        m_cache.clear();
    m_folder = base;
    // Clearing before resizing resets every row to its defaults.
    m_rows.clear();
    m_rows.resize(names.size());
    m_size = size;
    m_doneCount = 0;
    std::deque<int> pending;
    std::vector<QString> paths(names.size());
    std::vector<char> taken(names.size(), 0);
    for (int i = 0; i < names.size(); ++i) {
        Row& row = m_rows[i];
        row.path = base + names.at(i);
        paths[i] = row.path;
        // The first visit looks at no file here: the workers find the keys.
        const auto cached =
            m_cache.isEmpty() ? m_cache.constEnd() : m_cache.constFind(cacheKey(row.path, size));
        if (cached != m_cache.constEnd()) {
            row.image = *cached;
            // A cached null image is an earlier failure, served as failed until the file changes
            // its key.
            row.failed = cached->isNull();
            row.done = true;
            // Marked taken so no worker decodes a row served from the cache.
            taken[i] = 1;
            ++m_doneCount;
        } else {
            pending.push_back(i);
        }
    }
    {
        QMutexLocker lock(&m_queue->mutex);
        // The loader and the queue take the same new number under the lock; results stamped
        // earlier are dropped in take().
        m_generation = ++m_queue->generation;
        m_queue->size = size;
        m_queue->pending = std::move(pending);
        m_queue->paths = std::move(paths);
        m_queue->taken = std::move(taken);
    }
    // With every row cached, or no names at all (0 done of 0 rows), finished() is emitted from
    // load() itself and no worker starts.
    if (allDone())
        emit finished();
    else
        startWorkers();
}

void ThumbnailLoader::startWorkers()
{
    const std::shared_ptr<Queue> queue = m_queue;
    // Generation, path and size are copied under the lock, so a load() on the loader's thread
    // cannot change them halfway through.
    auto next = [queue](quint64& generation, int& row, QString& path, int& size) {
        QMutexLocker lock(&queue->mutex);
        while (!queue->pending.empty()) {
            const int candidate = queue->pending.front();
            queue->pending.pop_front();
            if (queue->taken[candidate])
                continue;
            queue->taken[candidate] = 1;
            generation = queue->generation;
            row = candidate;
            path = queue->paths[candidate];
            size = queue->size;
            return true;
        }
        return false;
    };
    // Delivered through the event loop of the loader's thread; a loader
    // destroyed meanwhile takes nothing (the context object is gone).
    auto deliver = [this](quint64 generation, int row, QImage image, QString key) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, row, image = std::move(image), key = std::move(key)] {
                take(generation, row, image, key);
            },
            Qt::QueuedConnection);
    };
    // Workers still running from an earlier load pull from the same queue and so serve the new
    // rows as well.
    const int workers = qMax(1, m_pool.maxThreadCount());
    for (int i = 0; i < workers; ++i)
        m_pool.start(new DecodeWorker(next, deliver));
}

void ThumbnailLoader::prefer(int row)
{
    QMutexLocker lock(&m_queue->mutex);
    // A row already waiting gets a second entry at the front; the later one is skipped once the
    // row is taken.
    if (row < 0 || row >= int(m_queue->taken.size()) || m_queue->taken[row])
        return;
    m_queue->pending.push_front(row);
}

void ThumbnailLoader::take(quint64 generation, int row, const QImage& image, const QString& key)
{
    // Ignores a stale generation, a row out of range or a row already filled.
    if (generation != m_generation || row < 0 || row >= rowCount() || m_rows[row].done)
        return;
    Row& target = m_rows[row];
    target.image = image;
    target.failed = image.isNull();
    target.done = true;
    // Failures are cached as null images as well, so they are not decoded again.
    m_cache.insert(key, image);
    ++m_doneCount;
    emit decoded(row);
    if (allDone())
        emit finished();
}

bool ThumbnailLoader::isDone(int row) const
{
    // Rows out of range count as not done.
    return row >= 0 && row < rowCount() && m_rows[row].done;
}

QImage ThumbnailLoader::thumbnail(int row) const
{
    // A row still pending gives a null image.
    return isDone(row) ? m_rows[row].image : QImage();
}

bool ThumbnailLoader::isFailed(int row) const
{
    // False for a row still pending, whose image is null too.
    return isDone(row) && m_rows[row].failed;
}

} // namespace browser
