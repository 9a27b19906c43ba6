// The description search with the session's text cache finds exactly what
// the search without it finds, before and after the description files are
// edited, and reads only what changed.

#include "browser/DescriptionCache.h"
#include "browser/SearchPass.h"

#include "cli/CollectionGenerator.h"
#include "platform/FileIo.h"
#include "store/FilmRecord.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace browser::search;

namespace {

SearchRequest descriptionRequest(const QString& text, bool exactCase)
{
    SearchRequest request;
    request.text = text;
    request.fieldIndex = BeschreibungField;
    request.kind = TextKind;
    request.exactCase = exactCase;
    return request;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

timespec modificationTime(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return st.st_mtim;
}

void setModificationTime(const QString& path, timespec when)
{
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

} // namespace

class TestDescriptionCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void findsWhatTheSearchWithoutCacheFinds_data();
    void findsWhatTheSearchWithoutCacheFinds();
    void youngFilesAreReadAtEverySearch();

private:
    // The description files of the live entries, in entry order.
    QStringList descriptionPaths() const;
    QList<qint64> search(const SearchRequest& request, DescriptionCache* cache) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
    QString m_imageFolder;
};

void TestDescriptionCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = m_dir->filePath(QStringLiteral("Sammlung.fmz"));
    m_imageFolder = store::imageFolderOf(m_database);
    cli::GeneratorOptions options;
    options.count = 40;
    options.seed = 21;
    options.descriptions = 30;
    options.descriptionSize = 3000;
    cli::generateCollection(m_database, options);
}

QStringList TestDescriptionCache::descriptionPaths() const
{
    QStringList paths;
    store::WorkingCopy(m_database, store::WorkingCopy::Mode::ReadOnly)
        .forEachRecord([&](qint64, const char* raw) {
            const store::FilmRecord record = store::decodeRecord(raw);
            if (store::kindOf(raw) == store::RecordKind::Live && !record.DescFile.isEmpty())
                paths << store::sideFilePath(m_imageFolder, record.DescFile);
            return true;
        });
    return paths;
}

QList<qint64> TestDescriptionCache::search(const SearchRequest& request, DescriptionCache* cache) const
{
    QList<qint64> found;
    runSearch(
        m_database, m_imageFolder, request, [&](qint64 index, const store::FilmRecord&) { found << index; },
        {}, cache);
    return found;
}

// clang-format off
void TestDescriptionCache::findsWhatTheSearchWithoutCacheFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exactCase");
    QTest::addColumn<qint64>("limit"); // bytes the cache may keep

    const qint64 unlimited = DescriptionCache::DefaultLimitBytes;
    QTest::newRow("a word") << "sommer" << false << unlimited;
    QTest::newRow("a word, exact case") << "Sommer" << true << unlimited;
    QTest::newRow("lower case does not find upper, exact") << "sommer" << true << unlimited;
    QTest::newRow("umlauts are not upper-cased") << "ZURÜCK" << false << unlimited;
    QTest::newRow("umlaut, exact") << "zurück" << true << unlimited;
    QTest::newRow("across a line end") << ".  regie:" << false << unlimited;
    QTest::newRow("the blank after the last line") << "beschreibung. " << false << unlimited;
    QTest::newRow("escaped braces and backslash") << "{geschweiften} klammern und \\" << false << unlimited;
    QTest::newRow("en dash (three bytes in UTF-8)") << "abend – mit" << false << unlimited;
    QTest::newRow("a character beyond 16 bits") << QString::fromUtf8("\xF0\x9F\x8E\xAC") << false << unlimited;
    QTest::newRow("half a surrogate pair") << QString(QChar(0xD83C)) << false << unlimited;
    QTest::newRow("formatting is no text") << "\\b0" << false << unlimited;
    QTest::newRow("the edited words") << "zauberwo" << false << unlimited;
    QTest::newRow("only in the changed file") << "zauberwort" << false << unlimited;
    QTest::newRow("empty: entries without text") << "" << false << unlimited;
    QTest::newRow("nothing kept") << "sommer" << false << qint64(0);
    QTest::newRow("a few kept") << "sommer" << false << qint64(20000);
}
// clang-format on

void TestDescriptionCache::findsWhatTheSearchWithoutCacheFinds()
{
    QFETCH(QString, text);
    QFETCH(bool, exactCase);
    QFETCH(qint64, limit);
    const SearchRequest request = descriptionRequest(text, exactCase);

    // Files made just now count as settled: this test is about edits.
    DescriptionCache cache;
    cache.setSettleTime(0);
    cache.setLimit(limit);
    const QStringList paths = descriptionPaths();
    QVERIFY(paths.size() > 20);
    const qint64 files = paths.size() - 1;

    // One description is missing at first and written later.
    const QByteArray later = contents(paths[9]);
    QVERIFY(QFile::remove(paths[9]));

    const QList<qint64> before = search(request, nullptr);
    QCOMPARE(search(request, &cache), before);
    QCOMPARE(cache.filesRead(), files);
    QCOMPARE(search(request, &cache), before);
    QVERIFY(cache.bytes() <= limit);
    if (limit == DescriptionCache::DefaultLimitBytes) {
        QCOMPARE(cache.files(), files);
        QCOMPARE(cache.filesRead(), files);
    } else if (limit == 0) {
        QCOMPARE(cache.files(), 0);
        QCOMPARE(cache.filesRead(), 2 * files);
    }

    // Changed (with a word no other has and a character beyond 16 bits);
    // new; deleted; the same size with a newer modification time; replaced
    // by a file of the same size with the old modification time put back;
    // replaced by a link out of the image folder to a file that would match.
    QByteArray changed = contents(paths[0]);
    changed.insert(changed.lastIndexOf("\\par"), " Zauberwort \\u-10180?\\u-8276? und mehr");
    writeBytes(paths[0], changed);
    writeBytes(paths[9], later);
    QVERIFY(QFile::remove(paths[3]));
    const auto sameSize = [](QByteArray bytes) {
        return bytes.replace("Ende der", "Zauberwo"); // "Zauberwo Beschreibung."
    };
    // A microsecond newer, still in the past (a time to come would not be
    // kept: it is not settled).
    timespec newer = modificationTime(paths[5]);
    newer.tv_nsec += 1000;
    if (newer.tv_nsec >= 1'000'000'000) {
        newer.tv_nsec -= 1'000'000'000;
        ++newer.tv_sec;
    }
    writeBytes(paths[5], sameSize(contents(paths[5])));
    setModificationTime(paths[5], newer);
    const timespec old = modificationTime(paths[7]);
    platform::writeFileAtomically(paths[7], sameSize(contents(paths[7])));
    setModificationTime(paths[7], old);
    const QString outside = m_dir->filePath(QStringLiteral("draussen.rtf"));
    writeBytes(outside, changed);
    QVERIFY(QFile::remove(paths[11]));
    QVERIFY(QFile::link(outside, paths[11]));

    const qint64 readBefore = cache.filesRead();
    const QList<qint64> after = search(request, nullptr);
    QCOMPARE(search(request, &cache), after);
    QVERIFY(cache.bytes() <= limit);
    if (limit == DescriptionCache::DefaultLimitBytes) {
        // The three edited files, the new one and the link, nothing else.
        QCOMPARE(cache.filesRead() - readBefore, 5);
        QCOMPARE(search(request, &cache), after);
        QCOMPARE(cache.filesRead() - readBefore, 6); // the refused link is never kept
    }
    QCOMPARE(search(request, &cache), after);
}

void TestDescriptionCache::youngFilesAreReadAtEverySearch()
{
    // A file changed within the settle time may be changed again in the
    // same tick of the file system's clock, which leaves size and times as
    // they were; its text is not kept.
    DescriptionCache cache;
    cache.setSettleTime(3600LL * 1'000'000'000);
    const SearchRequest request = descriptionRequest(QStringLiteral("sommer"), false);
    const qint64 files = descriptionPaths().size();
    const QList<qint64> expected = search(request, nullptr);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(search(request, &cache), expected);
    QCOMPARE(cache.files(), 0);
    QCOMPARE(search(request, &cache), expected);
    QCOMPARE(cache.filesRead(), 2 * files);

    // Settled: kept from the next search on.
    cache.setSettleTime(0);
    QCOMPARE(search(request, &cache), expected);
    QCOMPARE(cache.files(), files);
    QCOMPARE(search(request, &cache), expected);
    QCOMPARE(cache.filesRead(), 3 * files);
}

QTEST_MAIN(TestDescriptionCache)
#include "tst_browser_descriptioncache.moc"
