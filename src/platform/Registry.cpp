/*
 * Keeps settings as a registry-like tree of case-insensitive keys that hold named string and
 * integer values, stored in an SQLite file (the hive). Keys are rows in reg_keys and values are
 * rows in reg_values; both are found by case-folded paths, while the spelling first given is kept
 * for display. Registry objects of the process that name the same file share one HiveConnection.
 * Their writes join a single IMMEDIATE transaction, which the last writer to leave commits. A
 * generation number tells each Registry when that transaction was rolled back under it. checkHive
 * tests the file at start without writing to it, and useMemoryHive points every later default
 * Registry at a shared in-memory database.
 */
#include "Registry.h"

#include "FileError.h"
#include "FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegistryError::RegistryError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// In normal use a statement waits up to this long for another program's lock before failing as
// busy.
constexpr int kBusyTimeoutMs = 10000;
// At start a hive held by another program is waited for only briefly: the
// program then starts on its defaults instead of sitting without a window.
constexpr int kStartBusyTimeoutMs = 2000;
// The codes kept in reg_values.type; StoredValue uses 0 for a value that is missing.
constexpr int kTypeString = 1;
constexpr int kTypeInteger = 2;
// Stored key paths separate their parts with a backslash; splitKey also accepts "/".
const QChar kSeparator = QLatin1Char('\\');

// Each key row holds its folded path (unique), its spelling and its folded parent path, so
// children are found through parent_fold without parsing paths. Values are unique per folded key
// and folded name, so "Width" and "width" are one value; storeValue fills int_value or str_value
// according to the type and sets the other to NULL. IF NOT EXISTS lets the script run on a hive
// that already has the tables.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS reg_keys("
                            "  id INTEGER PRIMARY KEY,"
                            "  path_fold TEXT NOT NULL UNIQUE,"
                            "  path TEXT NOT NULL,"
                            "  parent_fold TEXT NOT NULL);"
                            "CREATE INDEX IF NOT EXISTS reg_keys_parent ON reg_keys(parent_fold);"
                            "CREATE TABLE IF NOT EXISTS reg_values("
                            "  id INTEGER PRIMARY KEY,"
                            "  key_fold TEXT NOT NULL,"
                            "  name_fold TEXT NOT NULL,"
                            "  name TEXT NOT NULL,"
                            "  type INTEGER NOT NULL,"
                            "  int_value INTEGER,"
                            "  str_value TEXT,"
                            "  UNIQUE(key_fold, name_fold));";

QString writeErrorText(const QString& detail)
{
    return QStringLiteral("Fehler beim Schreiben in die Registrierung: %1").arg(detail);
}

QString readErrorText(const QString& detail)
{
    return QStringLiteral("Fehler beim Lesen der Registrierung: %1").arg(detail);
}

QString invalidHiveText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei %1 ist keine gültige Registrierungsdatenbank.").arg(path);
}

QString notWritableText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei %1 kann nicht beschrieben werden.").arg(path);
}

QString notReadableText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden.").arg(path);
}

QString cannotOpenText(const QString& path, const QString& detail)
{
    return QStringLiteral("Die Einstellungsdatei %1 kann nicht geöffnet werden: %2").arg(path, detail);
}

QString inUseText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei %1 wird gerade von einem anderen Programm benutzt.")
        .arg(path);
}

bool isBusy(int rc)
{
    // Extended result codes carry the primary code in the low byte; for example,
    // SQLITE_BUSY_SNAPSHOT counts as SQLITE_BUSY.
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite speaks English; the user reads in German what went wrong, and
// SQLite's own words follow in parentheses for a report.
QString germanReason(int rc)
{
    // The low byte selects the text; any code without its own case gets the general one.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Einstellungsdatei wird von einem anderen Programm benutzt");
    case SQLITE_READONLY:
        return QStringLiteral("Die Einstellungsdatei ist schreibgeschützt");
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll");
    case SQLITE_IOERR:
        return QStringLiteral("Ein-/Ausgabefehler beim Zugriff auf die Einstellungsdatei");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Die Einstellungsdatei ist beschädigt");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Einstellungsdatei kann nicht geöffnet werden");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Dateizugriff verweigert");
    case SQLITE_NOMEM:
        return QStringLiteral("Nicht genug Arbeitsspeicher");
    default:
        return QStringLiteral("Unerwarteter Fehler der Einstellungsdatei");
    }
}

// "Software\Korvana/Fimbo\" -> {"Software", "Korvana", "Fimbo"}
QStringList splitKey(const QString& key)
{
    QString unified = key;
    // With both separators unified, SkipEmptyParts drops leading, trailing and doubled separators:
    // "\A\\B\" and "A/B" give the same parts. An empty key gives no parts, which means the root.
    unified.replace(QLatin1Char('/'), kSeparator);
    return unified.split(kSeparator, Qt::SkipEmptyParts);
}

QString fold(const QString& text)
{
    // Case folding makes "Fimbo" and "FIMBO" the same key or value name.
    return text.toCaseFolded();
}

QString lastPart(const QString& path)
{
    // With no separator, lastIndexOf gives -1 and the whole path is returned.
    return path.mid(path.lastIndexOf(kSeparator) + 1);
}

bool isInvalidDatabase(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Creates an empty hive file (0600 in a 0700 folder) when there is none.
// Returns an empty text or the German reason.
QString createHiveFileIfMissing(const QString& path)
{
    const QFileInfo info(path);
    // A dangling symbolic link reports exists() as false; it is left alone rather than having a
    // file created through it.
    if (info.exists() || info.isSymLink())
        return {};
    // makePrivateFolder gives mode 0700 only to the folders it creates, and returns errno or 0.
    if (const int error = makePrivateFolder(info.absolutePath()); error != 0)
        return QStringLiteral("Der Ordner der Einstellungsdatei %1 kann nicht angelegt werden: %2")
            .arg(path, fileErrorText(error));
    // O_CREAT without O_EXCL opens a file that another process created in the meantime instead of
    // failing. The fchmod afterwards sets 0600 even where the umask removed bits from it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("Die Einstellungsdatei %1 kann nicht angelegt werden: %2")
            .arg(path, fileErrorText(errno));
    ::fchmod(fd, 0600);
    ::close(fd);
    return {};
}

// Wraps one prepared statement and remembers its first error: after a failed prepare or bind, the
// later binds are skipped and step returns that code, so callers need to check only step's result.
// The destructor finalizes the statement, which SQLite accepts even when preparing failed.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        if (m_rc == SQLITE_OK)
            m_rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, qint64 value)
    {
        if (m_rc == SQLITE_OK)
            m_rc = sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bindNull(int index)
    {
        if (m_rc == SQLITE_OK)
            m_rc = sqlite3_bind_null(m_stmt, index);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step()
    {
        // ROW and DONE count as success here, so that a query can be stepped again for its next
        // row.
        if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW && m_rc != SQLITE_DONE)
            return m_rc;
        m_rc = sqlite3_step(m_stmt);
        return m_rc;
    }

    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // The length comes from column_bytes, so embedded NUL characters survive; a NULL column
        // gives an empty text.
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }
    // A NULL column reads as 0.
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

QString errorDetail(sqlite3* db)
{
    // The German reason for the extended code comes first, followed by SQLite's own message.
    return QStringLiteral("%1 (%2)").arg(germanReason(sqlite3_extended_errcode(db)),
                                         QString::fromUtf8(sqlite3_errmsg(db)));
}

// For a failure whose code is known but whose message the connection may
// have lost to a later statement (a rollback after a failed set-up).
QString errorDetail(int rc)
{
    return QStringLiteral("%1 (%2)").arg(germanReason(rc), QString::fromUtf8(sqlite3_errstr(rc)));
}

int execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Timeouts first, then the journal: WAL lets a reader go on while another
// program writes. Two programs switching at once is harmless: the mode is
// stored in the file and the loser follows it.
int configure(sqlite3* db)
{
    // Extended codes are switched on, so germanReason and isBusy mask them down to the primary
    // code.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // The result is ignored: if the switch fails, the hive keeps its current journal mode.
    execute(db, "PRAGMA journal_mode=WAL");

    // When reg_values already exists, the schema is taken as complete and nothing is written.
    Statement probe(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='reg_values'");
    const int rc = probe.step();
    if (rc == SQLITE_ROW)
        return SQLITE_OK;
    if (rc != SQLITE_DONE)
        return rc;
    // The write lock is taken before the tables are created. A second program doing the same waits
    // for it, then finds the tables through IF NOT EXISTS.
    int result = execute(db, "BEGIN IMMEDIATE");
    if (result != SQLITE_OK)
        return result;
    result = execute(db, kSchema);
    if (result == SQLITE_OK)
        result = execute(db, "COMMIT");
    // Either a failed script or a failed commit is rolled back. The first failure code is
    // returned, because the rollback may overwrite the connection's message.
    if (result != SQLITE_OK)
        execute(db, "ROLLBACK");
    return result;
}

} // namespace

namespace detail {

// One open hive shared by all Registry objects of the process that use it,
// with the transaction their batches join.
class HiveConnection {
public:
    // A transaction still open at the end is committed rather than dropped, so batched writes are
    // kept.
    ~HiveConnection()
    {
        if (m_db) {
            if (!sqlite3_get_autocommit(m_db))
                execute(m_db, "COMMIT");
            sqlite3_close_v2(m_db);
        }
    }

    static std::shared_ptr<HiveConnection> forFile(const QString& path);
    static std::shared_ptr<HiveConnection> memory();

    sqlite3* db() const { return m_db; }
    const QString& openError() const { return m_openError; }
    quint64 generation() const { return m_generation; }

    // Joins (or starts) the write transaction; returns its generation.
    quint64 beginWrite()
    {
        // The first writer opens the transaction and advances the generation; later writers only
        // join it. Example: A begins (generation 5, one writer), B joins (two writers); A's
        // endWrite leaves one writer and commits nothing; B's endWrite commits.
        if (m_writers == 0) {
            if (execute(m_db, "BEGIN IMMEDIATE") != SQLITE_OK)
                throw RegistryError(writeErrorText(errorDetail(m_db)));
            ++m_generation;
        }
        ++m_writers;
        return m_generation;
    }

    // Leaves the transaction; the last to leave commits it.
    void endWrite(quint64 generation)
    {
        // A stale generation means the transaction this writer joined was rolled back, and a newer
        // one may be running; ending it here would commit another batch.
        if (generation != m_generation || m_writers == 0)
            return; // already rolled back after a failure
        if (--m_writers > 0)
            return;
        // After a failed commit the transaction is rolled back and the count reset, so the other
        // members' endWrite calls become no-ops.
        if (execute(m_db, "COMMIT") != SQLITE_OK) {
            const QString detail = errorDetail(m_db);
            abandonWrite();
            throw RegistryError(writeErrorText(detail));
        }
    }

    // A failed statement inside the batch: when SQLite rolled the whole
    // transaction back, every member of the batch must know.
    [[noreturn]] void failWrite()
    {
        const QString detail = errorDetail(m_db);
        // When autocommit is on again, SQLite has rolled back the whole transaction itself. The
        // count is then reset and the generation advanced, so that each member's endWrite does
        // nothing and its next write starts a new transaction. If the transaction is still open,
        // it stays and the batch may go on.
        if (sqlite3_get_autocommit(m_db)) {
            m_writers = 0;
            ++m_generation;
        }
        throw RegistryError(writeErrorText(detail));
    }

    [[noreturn]] void failRead() const { throw RegistryError(readErrorText(errorDetail(m_db))); }

private:
    void open(const QString& path, const char* uri, int flags)
    {
        // Only the memory hive passes a URI; the path then serves only for error texts.
        const QByteArray name = uri ? QByteArray(uri) : QFile::encodeName(path);
        int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK)
            rc = configure(m_db);
        if (rc != SQLITE_OK) {
            // With m_db left null, connection() throws m_openError on every later use.
            m_openError =
                isInvalidDatabase(rc) ? invalidHiveText(path) : cannotOpenText(path, errorDetail(rc));
            // SQLite may return a handle even when opening fails, and that handle must be closed
            // as well.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }

    void abandonWrite()
    {
        if (!sqlite3_get_autocommit(m_db))
            execute(m_db, "ROLLBACK");
        m_writers = 0;
        ++m_generation;
    }

    sqlite3* m_db = nullptr;
    QString m_openError;
    // The number of Registry objects currently inside the shared write transaction.
    int m_writers = 0;
    // Advances each time a transaction begins or is abandoned.
    quint64 m_generation = 0;
};

namespace {
// The map holds weak pointers: a file's connection closes when its last Registry goes, and a later
// Registry opens it again. The mutex guards both the map and the memory hive.
QMutex g_hivesMutex;
QHash<QString, std::weak_ptr<HiveConnection>> g_hives;
std::shared_ptr<HiveConnection> g_memoryHive;
} // namespace

std::shared_ptr<HiveConnection> HiveConnection::forFile(const QString& path)
{
    // One connection per file, however the path is spelt.
    const QFileInfo info(path);
    // canonicalFilePath resolves links and ".." but is empty for a file that does not exist; the
    // absolute path is the key then.
    const QString canonical = info.canonicalFilePath();
    const QString absolute = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    QMutexLocker lock(&g_hivesMutex);
    // An expired entry gives null here, and the insert below replaces it.
    if (auto existing = g_hives.value(absolute).lock())
        return existing;
    auto hive = std::make_shared<HiveConnection>();
    const QString created = createHiveFileIfMissing(absolute);
    // A hive that could not be created is cached with its error, so every Registry sharing it
    // reports the same text while it lives.
    if (!created.isEmpty())
        hive->m_openError = created;
    else
        hive->open(absolute, nullptr, SQLITE_OPEN_READWRITE);
    g_hives.insert(absolute, hive);
    return hive;
}

std::shared_ptr<HiveConnection> HiveConnection::memory()
{
    QMutexLocker lock(&g_hivesMutex);
    if (!g_memoryHive) {
        // Kept for the whole run: an in-memory database lives only as long
        // as a connection to it is open.
        g_memoryHive = std::make_shared<HiveConnection>();
        // The URI opens the database; ":memory:" appears only in error texts.
        g_memoryHive->open(QStringLiteral(":memory:"), "file:korvana-memory-hive?mode=memory&cache=shared",
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
    }
    return g_memoryHive;
}

} // namespace detail

using detail::HiveConnection;

namespace {

bool keyRowExists(HiveConnection& hive, const QString& pathFold)
{
    // An empty folded path is the root.
    if (pathFold.isEmpty())
        return true; // the root always exists
    Statement query(hive.db(), "SELECT 1 FROM reg_keys WHERE path_fold = ?");
    query.bind(1, pathFold);
    const int rc = query.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        hive.failRead();
    return rc == SQLITE_ROW;
}

// Creates the key and its missing parents; each new part keeps its spelling,
// existing parts keep theirs. Must run inside a write.
void createKeyPath(HiveConnection& hive, const QStringList& parts)
{
    QString storedPath;
    QString pathFold;
    for (const QString& part : parts) {
        const QString parentFold = pathFold;
        // For the parts {"Software", "Korvana"}: first "software" with the parent "", then
        // "software\korvana" with the parent "software".
        pathFold = parentFold.isEmpty() ? fold(part) : parentFold + kSeparator + fold(part);

        Statement query(hive.db(), "SELECT path FROM reg_keys WHERE path_fold = ?");
        query.bind(1, pathFold);
        const int rc = query.step();
        if (rc == SQLITE_ROW) {
            // An existing part lends its stored spelling to the paths below it: "SOFTWARE\New"
            // under an existing "Software" is stored as "Software\New".
            storedPath = query.text(0);
            continue;
        }
        if (rc != SQLITE_DONE)
            hive.failWrite();

        storedPath = storedPath.isEmpty() ? part : storedPath + kSeparator + part;
        Statement insert(hive.db(), "INSERT INTO reg_keys(path_fold, path, parent_fold) VALUES(?, ?, ?)");
        insert.bind(1, pathFold).bind(2, storedPath).bind(3, parentFold);
        if (insert.step() != SQLITE_DONE)
            hive.failWrite();
    }
}

struct StoredValue {
    int type = 0; // 0: missing
    qint64 integer = 0;
    QString text;
};

StoredValue loadValue(HiveConnection& hive, const QString& keyFold, const QString& name)
{
    Statement query(hive.db(),
                    "SELECT type, int_value, str_value FROM reg_values WHERE key_fold = ? AND name_fold = ?");
    query.bind(1, keyFold).bind(2, fold(name));
    const int rc = query.step();
    // A missing row comes back as type 0.
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        hive.failRead();
    return {int(query.integer(0)), query.integer(1), query.text(2)};
}

RegistryError wrongType(const QString& name)
{
    return RegistryError(QStringLiteral("Ungültiger Datentyp für '%1'.").arg(name));
}

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used, as the XDG base directory specification requires;
    // otherwise the folder is $HOME/.config.
    if (!xdg.isEmpty() && xdg.startsWith(QLatin1Char('/')))
        return xdg;
    return qEnvironmentVariable("HOME") + QStringLiteral("/.config");
}

} // namespace

QString Registry::hivePath()
{
    // A non-empty KORVANA_REGISTRY replaces the whole path.
    const QString overridden = qEnvironmentVariable("KORVANA_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    return configHome() + QStringLiteral("/Korvana/registry.sqlite");
}

// Tests the hive step by step: create it if it is missing, read it, check for read-only, then try
// to take the write lock. Returns an empty text when all of these pass, else the German reason for
// the first step that failed.
QString Registry::checkHive()
{
    const QString path = hivePath();
    const QString created = createHiveFileIfMissing(path);
    if (!created.isEmpty())
        return created;

    // Opened without SQLITE_OPEN_CREATE and only read or locked, never
    // written: a file that is not ours stays exactly as it is.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kStartBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        // One read separates three cases: not a database, busy, or any other failure.
        rc = execute(db, "SELECT count(*) FROM sqlite_master");
        if (isInvalidDatabase(rc)) {
            reason = invalidHiveText(path);
        } else if (isBusy(rc)) {
            reason = inUseText(path);
        } else if (rc != SQLITE_OK) {
            // access() tells a file that cannot be read apart from one that can be read but not
            // written.
            reason = ::access(QFile::encodeName(path).constData(), R_OK) != 0 ? notReadableText(path)
                                                                              : notWritableText(path);
        } else if (sqlite3_db_readonly(db, "main") == 1) {
            reason = notWritableText(path);
        } else {
            // Taking the write lock proves the journal can be created beside
            // the file; nothing is written. A lock another program holds
            // beyond the short wait would make every later write wait and
            // fail as well.
            rc = execute(db, "BEGIN IMMEDIATE");
            if (rc == SQLITE_OK)
                execute(db, "ROLLBACK");
            else if (isBusy(rc))
                reason = inUseText(path);
            else
                reason = notWritableText(path);
        }
    } else {
        // Opening failed: a file that cannot be read is reported as such, and anything else gets
        // SQLite's reason.
        reason = ::access(QFile::encodeName(path).constData(), R_OK) != 0
                     ? notReadableText(path)
                     : cannotOpenText(path, errorDetail(db));
    }
    // The handle is closed even after a failed open, since SQLite may have returned one.
    sqlite3_close_v2(db);
    return reason;
}

namespace {
bool g_usingMemoryHive = false;
}

void Registry::useMemoryHive()
{
    // Creating the memory hive here keeps it alive for the whole run. Registry objects made before
    // this call keep their file connections.
    HiveConnection::memory();
    g_usingMemoryHive = true;
}

bool Registry::usingMemoryHive()
{
    return g_usingMemoryHive;
}

Registry::Registry()
{
    if (g_usingMemoryHive) {
        m_connection = HiveConnection::memory();
    } else {
        // With the memory hive, m_hiveFile stays empty.
        m_hiveFile = hivePath();
        m_connection = HiveConnection::forFile(m_hiveFile);
    }
}

Registry::Registry(const QString& hiveFile)
    : m_connection(HiveConnection::forFile(hiveFile))
    , m_hiveFile(hiveFile)
{
}

Registry::~Registry()
{
    // A destructor must not throw, so a failed final commit is only logged.
    try {
        closeKey();
    } catch (const RegistryError& e) {
        qWarning("Registry: %s", e.what());
    }
}

HiveConnection& Registry::connection() const
{
    // Every operation goes through here, so on a hive that failed to open each call throws that
    // hive's open error.
    if (!m_connection->db())
        throw RegistryError(m_connection->openError());
    return *m_connection;
}

void Registry::beginWriteIfNeeded()
{
    HiveConnection& hive = connection();
    // If the generation has moved on, the transaction this object joined was rolled back, and it
    // joins a new one.
    if (m_inWrite && m_writeGeneration == hive.generation())
        return;
    m_writeGeneration = hive.beginWrite();
    m_inWrite = true;
}

void Registry::commit()
{
    if (!m_inWrite)
        return;
    // The flag is cleared before endWrite, so a commit that throws does not leave this object
    // marked as writing.
    m_inWrite = false;
    connection().endWrite(m_writeGeneration);
}

bool Registry::openKey(const QString& key, bool canCreate)
{
    // Opening a key first ends the write of the previously open one.
    closeKey();
    HiveConnection& hive = connection();
    const QStringList parts = splitKey(key);
    // The parts are joined and then folded, so "A/b" and "a\B" name the same key.
    const QString keyFold = fold(parts.join(kSeparator));
    if (!keyRowExists(hive, keyFold)) {
        if (!canCreate)
            return false;
        // Creating a key joins the write, so its rows are committed together with this object's
        // later writes when the key is closed.
        beginWriteIfNeeded();
        createKeyPath(hive, parts);
    }
    // The caller's spelling is kept, so storeValue can recreate the path if the key has vanished
    // in the meantime.
    m_currentKey = parts.join(kSeparator);
    m_currentFold = keyFold;
    return true;
}

void Registry::closeKey()
{
    m_currentKey.clear();
    m_currentFold.clear();
    commit();
}

bool Registry::keyExists(const QString& key) const
{
    return keyRowExists(connection(), fold(splitKey(key).join(kSeparator)));
}

bool Registry::deleteKey(const QString& key)
{
    HiveConnection& hive = connection();
    const QString keyFold = fold(splitKey(key).join(kSeparator));
    if (keyFold.isEmpty() || !keyRowExists(hive, keyFold))
        return false; // the root cannot be deleted

    beginWriteIfNeeded();
    // The separator belongs to the prefix, so deleting "a\b" removes "a\b\c" but not "a\bc".
    const QString below = keyFold + kSeparator;
    Statement keys(hive.db(), "DELETE FROM reg_keys WHERE path_fold = ?1"
                              " OR substr(path_fold, 1, length(?2)) = ?2");
    keys.bind(1, keyFold).bind(2, below);
    if (keys.step() != SQLITE_DONE)
        hive.failWrite();
    Statement values(hive.db(), "DELETE FROM reg_values WHERE key_fold = ?1"
                                " OR substr(key_fold, 1, length(?2)) = ?2");
    values.bind(1, keyFold).bind(2, below);
    if (values.step() != SQLITE_DONE)
        hive.failWrite();

    // If the open key was inside the deleted subtree, it is closed, which also ends the write;
    // otherwise only the write is ended.
    if (m_currentFold == keyFold || m_currentFold.startsWith(below))
        closeKey();
    else
        commit();
    return true;
}

bool Registry::valueExists(const QString& name) const
{
    // With no key open, m_currentFold is empty and values are read from the root.
    return loadValue(connection(), m_currentFold, name).type != 0;
}

RegistryValueType Registry::valueType(const QString& name) const
{
    switch (loadValue(connection(), m_currentFold, name).type) {
    case kTypeString:
        return RegistryValueType::String;
    case kTypeInteger:
        return RegistryValueType::Integer;
    default:
        return RegistryValueType::None;
    }
}

qint32 Registry::readInteger(const QString& name) const
{
    const StoredValue value = loadValue(connection(), m_currentFold, name);
    if (value.type != kTypeInteger)
        throw wrongType(name);
    return qint32(value.integer);
}

bool Registry::readBool(const QString& name) const
{
    return readInteger(name) != 0;
}

QString Registry::readString(const QString& name) const
{
    const StoredValue value = loadValue(connection(), m_currentFold, name);
    // A missing string reads as empty, while a missing integer makes readInteger throw, because
    // type 0 is not kTypeInteger.
    if (value.type == 0)
        return {};
    if (value.type != kTypeString)
        throw wrongType(name);
    return value.text;
}

namespace {

void storeValue(HiveConnection& hive, const QString& keyPath, const QString& keyFold, const QString& name,
                int type, qint64 integer, const QString* text)
{
    // Another program may have deleted the key since it was opened.
    createKeyPath(hive, splitKey(keyPath));
    Statement upsert(hive.db(),
                     "INSERT INTO reg_values(key_fold, name_fold, name, type, int_value, str_value)"
                     " VALUES(?, ?, ?, ?, ?, ?)"
                     " ON CONFLICT(key_fold, name_fold) DO UPDATE SET"
                     " type = excluded.type, int_value = excluded.int_value, str_value = excluded.str_value");
    // On a conflict the name column is not updated, so a value keeps the spelling it was first
    // stored with.
    upsert.bind(1, keyFold).bind(2, fold(name)).bind(3, name).bind(4, qint64(type));
    if (text) {
        upsert.bindNull(5).bind(6, *text);
    } else {
        upsert.bind(5, integer).bindNull(6);
    }
    if (upsert.step() != SQLITE_DONE)
        hive.failWrite();
}

} // namespace

void Registry::writeInteger(const QString& name, qint32 value)
{
    // The write has to begin first: failWrite inside storeValue reasons about the shared
    // transaction.
    beginWriteIfNeeded();
    storeValue(connection(), m_currentKey, m_currentFold, name, kTypeInteger, value, nullptr);
}

void Registry::writeBool(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void Registry::writeString(const QString& name, const QString& value)
{
    beginWriteIfNeeded();
    storeValue(connection(), m_currentKey, m_currentFold, name, kTypeString, 0, &value);
}

bool Registry::deleteValue(const QString& name)
{
    HiveConnection& hive = connection();
    // The value is read first, so a missing value returns false without opening a write.
    if (loadValue(hive, m_currentFold, name).type == 0)
        return false;
    // Like the writes, the delete stays in the open transaction until commit or closeKey.
    beginWriteIfNeeded();
    Statement remove(hive.db(), "DELETE FROM reg_values WHERE key_fold = ? AND name_fold = ?");
    remove.bind(1, m_currentFold).bind(2, fold(name));
    if (remove.step() != SQLITE_DONE)
        hive.failWrite();
    // Counts the rows this delete removed; another program may have removed the value between the
    // read and the write lock.
    return sqlite3_changes(hive.db()) > 0;
}

QStringList Registry::keyNames() const
{
    HiveConnection& hive = connection();
    // Children are found by parent_fold, in creation order (id). With no key open, the top-level
    // keys are listed, since their parent_fold is empty.
    Statement query(hive.db(), "SELECT path FROM reg_keys WHERE parent_fold = ? ORDER BY id");
    query.bind(1, m_currentFold);
    QStringList names;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        names << lastPart(query.text(0));
    if (rc != SQLITE_DONE)
        hive.failRead();
    return names;
}

QStringList Registry::valueNames() const
{
    HiveConnection& hive = connection();
    // Names come in insertion order, each in the spelling it was first stored with.
    Statement query(hive.db(), "SELECT name FROM reg_values WHERE key_fold = ? ORDER BY id");
    query.bind(1, m_currentFold);
    QStringList names;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        names << query.text(0);
    if (rc != SQLITE_DONE)
        hive.failRead();
    return names;
}

} // namespace platform
