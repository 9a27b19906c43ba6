/*
 * Tests the Registry, a settings store of nested keys and named values kept in an SQLite hive
 * file, using QtTest. The same binary also serves as its own child program: main checks for
 * --write, --hold and --read before any test machinery starts, so a test can relaunch
 * applicationFilePath() to read the hive as another program would, or to compete for its write
 * lock. All tests share one QTemporaryDir, and freshHive gives most of them a hive in a new
 * subfolder. checkHiveRejectsForeignFile leaves foreign.sqlite behind for
 * unusableHiveThrowsAndStaysUntouched, so slot order matters. Tests that call the static hivePath
 * or checkHive first point the registry environment variable at the file they want checked.
 */
#include "platform/Registry.h"
#include "support/PermissionsApply.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Most tests use this key path. It is written with backslashes, the form currentKey reports back.
const QString kSettings = QStringLiteral("Software\\Korvana\\Fimbo\\Settings");

mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    // Masking with 07777 drops the file-type bits, so a regular file with st_mode 0100600 compares
    // equal to mode_t(0600).
    return st.st_mode & 07777;
}

// Returns the SHA-256 of the whole file, or an empty array if the file cannot be opened. Tests
// compare digests taken before and after a call to show the call left the file byte for byte as it
// was.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Child mode: many small batches into one shared key and one own key, so
// the two children fight for the write lock all the time.
int writeMany(const QString& hive, const QString& tag, int count)
{
    try {
        for (int i = 0; i < count; ++i) {
            // A new Registry on each round makes every round its own short batch, so the two
            // children keep taking turns at the lock.
            Registry registry(hive);
            registry.openKey("Software\\Korvana\\Shared", true);
            // Values here are named "A-0" to "A-299" for one child and "B-…" for the other. The
            // parent counts exactly 2 × count distinct names in this shared key.
            registry.writeInteger(QStringLiteral("%1-%2").arg(tag).arg(i), i);
            registry.openKey("Software\\Korvana\\" + tag, true);
            registry.writeString(QStringLiteral("v%1").arg(i), tag);
            registry.closeKey();
        }
    } catch (const RegistryError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Child mode: print one string value as another program sees it.
int readOne(const QString& hive, const QString& key, const QString& name)
{
    Registry registry(hive);
    if (!registry.openKey(key, false) || !registry.valueExists(name))
        std::printf("<none>\n");
    else
        std::printf("%s\n", registry.readString(name).toUtf8().constData());
    return 0;
}

// Child mode: another program in the middle of a long write batch.
int holdWriteLock(const QString& hive)
{
    Registry registry(hive);
    // The key is opened for writing and a value is written, but closeKey is never called. The
    // batch, and the write lock it holds, stays open for as long as the process runs.
    registry.openKey("Software\\Korvana\\Fremd", true);
    registry.writeInteger("Gehalten", 1);
    // The line is printed only after the write. The flush matters because stdout is a pipe here:
    // without it the text would stay buffered and the parent's waitForReadyRead would time out.
    std::printf("holding\n");
    std::fflush(stdout);
    // This never returns; the parent ends the child with kill().
    for (;;)
        ::sleep(60);
}

QByteArray readInChild(const QString& hive, const QString& key, const QString& name)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--read", hive, key, name});
    child.waitForFinished(30000);
    return child.readAllStandardOutput().trimmed();
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void hiveFileIsPrivate();
    void valuesSurviveReopen();
    void namesIgnoreCaseAndKeepFirstSpelling();
    void keyPathsAcceptBothSeparators_data();
    void keyPathsAcceptBothSeparators();
    void openWithoutCreate();
    void readErrors_data();
    void readErrors();
    void deleteKeyTakesSubtreeOnly();
    void deleteValue();
    void batchIsInvisibleUntilClosed();
    void twoObjectsInOneProcessDoNotBlock();
    void twoProcessesWriteAtOnce();
    void checkHiveRejectsForeignFile();
    void checkHiveReportsReadOnly_data();
    void checkHiveReportsReadOnly();
    void unusableHiveThrowsAndStaysUntouched();
    void hiveInUseIsReportedInGerman();
    void memoryHive(); // last: switches the whole process

private:
    // Each call returns a path in a new numbered folder ("hive1/registry.sqlite", "hive2/…").
    // Neither the folder nor the file exists until a Registry creates them.
    QString freshHive();
    QTemporaryDir m_dir;
    // Counts the hives handed out so far, so no two tests share one.
    int m_hives = 0;
};

QString TestRegistry::freshHive()
{
    return m_dir.filePath(QStringLiteral("hive%1/registry.sqlite").arg(++m_hives));
}

void TestRegistry::hiveFileIsPrivate()
{
    const mode_t old = ::umask(0); // a careless umask must not widen the modes
    const QString hive = m_dir.filePath("private/deeper/registry.sqlite");
    qputenv("KORVANA_REGISTRY", QFile::encodeName(hive));
    QCOMPARE(Registry::hivePath(), hive);
    // An empty string means the hive is usable. Here checkHive also creates the missing file and
    // both missing folder levels.
    QCOMPARE(Registry::checkHive(), QString());
    ::umask(old);

    QVERIFY(QFileInfo::exists(hive));
    QCOMPARE(modeOf(hive), mode_t(0600));
    // Both folder levels that checkHive had to create come out as 0700, even with the umask
    // cleared.
    QCOMPARE(modeOf(m_dir.filePath("private/deeper")), mode_t(0700));
    QCOMPARE(modeOf(m_dir.filePath("private")), mode_t(0700));
}

void TestRegistry::valuesSurviveReopen()
{
    const QString hive = freshHive();
    {
        // The writer lives in its own scope, so it is destroyed before the second Registry reopens
        // the same file; this proves the values persist.
        Registry registry(hive);
        QVERIFY(registry.openKey(kSettings, true));
        registry.writeInteger("Column Width 3", -120);
        registry.writeBool("Database Autosave", true);
        registry.writeString("Last Database", QStringLiteral("/home/anna/Filme – Sammlung.fmz"));
        // An empty string is stored as a real String value, not as a missing one, as the valueType
        // check below shows.
        registry.writeString("Empty", QString());
    }
    Registry registry(hive);
    QVERIFY(registry.openKey(kSettings, false));
    QCOMPARE(registry.readInteger("Column Width 3"), -120);
    QCOMPARE(registry.readBool("Database Autosave"), true);
    QCOMPARE(registry.readString("Last Database"), QStringLiteral("/home/anna/Filme – Sammlung.fmz"));
    QCOMPARE(registry.valueType("Empty"), RegistryValueType::String);
    QCOMPARE(registry.valueType("Column Width 3"), RegistryValueType::Integer);
    QCOMPARE(registry.valueType("Nothing"), RegistryValueType::None);
    // valueNames keeps the order of first writing, not alphabetical order.
    QCOMPARE(registry.valueNames(),
             (QStringList{"Column Width 3", "Database Autosave", "Last Database", "Empty"}));
}

void TestRegistry::namesIgnoreCaseAndKeepFirstSpelling()
{
    Registry registry(freshHive());
    QVERIFY(registry.openKey("Software\\Korvana\\Applications\\Fimbrel", true));
    registry.writeString("Folder", "/opt/a/");
    registry.writeInteger("Config Size", 1);
    // A name that differs only in case overwrites the existing value. The list below still shows
    // the first spelling "Folder", in its original place ahead of "Config Size".
    registry.writeString("FOLDER", "/opt/b/"); // the same value
    QCOMPARE(registry.readString("folder"), QStringLiteral("/opt/b/"));
    QCOMPARE(registry.valueNames(), (QStringList{"Folder", "Config Size"}));

    // Existing parent parts are matched regardless of case, so no second "Software" or
    // "Applications" key appears. Each new leaf keeps the spelling it was given, and keyNames
    // lists subkeys in creation order.
    QVERIFY(registry.openKey("software\\KORVANA\\applications\\ZUP", true));
    QVERIFY(registry.openKey("SOFTWARE\\korvana\\Applications\\Novelet", true));
    QVERIFY(registry.openKey("Software\\Korvana\\Applications", false));
    QCOMPARE(registry.keyNames(), (QStringList{"Fimbrel", "ZUP", "Novelet"}));
    QVERIFY(registry.openKey("Software", false));
    QCOMPARE(registry.keyNames(), QStringList{"Korvana"});
    QVERIFY(registry.keyExists("SOFTWARE\\Korvana\\APPLICATIONS\\fimbrel"));
}

// clang-format off
void TestRegistry::keyPathsAcceptBothSeparators_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // "written" is the spelling passed to openKey with create, and "read" is another spelling of
    // the same key. Both must normalise to the same three-part backslash path.
    QTest::newRow("backslashes") << "Software\\Korvana\\Fimbo" << "Software\\Korvana\\Fimbo";
    QTest::newRow("slashes") << "Software/Korvana/Fimbo" << "Software\\Korvana\\Fimbo";
    QTest::newRow("leading and trailing") << "\\Software\\Korvana\\Fimbo\\" << "Software/Korvana/Fimbo";
    // Empty segments from doubled or mixed separators are dropped rather than becoming keys with
    // empty names. The single entry in keyNames below confirms this.
    QTest::newRow("mixed and doubled") << "Software//Korvana\\/Fimbo" << "Software\\Korvana\\Fimbo\\";
}
// clang-format on

void TestRegistry::keyPathsAcceptBothSeparators()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    Registry registry(freshHive());
    QVERIFY(registry.openKey(written, true));
    QCOMPARE(registry.currentKey(), QStringLiteral("Software\\Korvana\\Fimbo"));
    registry.writeInteger("Version", 5);
    QVERIFY(registry.openKey(read, false));
    QCOMPARE(registry.readInteger("Version"), 5);
    QVERIFY(registry.openKey("Software\\Korvana", false));
    QCOMPARE(registry.keyNames(), QStringList{"Fimbo"});
}

void TestRegistry::openWithoutCreate()
{
    const QString hive = freshHive();
    Registry registry(hive);
    // Opening a missing key without create returns false, leaves no current key and creates
    // nothing.
    QVERIFY(!registry.openKey(kSettings, false));
    QCOMPARE(registry.currentKey(), QString());
    QVERIFY(!registry.keyExists("Software"));

    QVERIFY(registry.openKey(kSettings, true));
    registry.closeKey();
    QVERIFY(registry.keyExists("Software\\Korvana\\Fimbo")); // parents came along
    // A separate Registry object finds the key, so closeKey has stored the batch.
    QVERIFY(Registry(hive).openKey(kSettings, false));
}

// clang-format off
void TestRegistry::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asInteger");
    QTest::addColumn<bool>("throws");

    // asInteger chooses readInteger (then readBool) over readString, and "throws" says whether a
    // RegistryError is expected.
    QTest::newRow("missing integer") << "Missing" << true << true;
    QTest::newRow("string read as integer") << "Text" << true << true;
    QTest::newRow("integer read as string") << "Number" << false << true;
    // A missing string reads as an empty QString. A missing integer, or a value of the wrong type,
    // throws instead.
    QTest::newRow("missing string is empty") << "Missing" << false << false;
}
// clang-format on

void TestRegistry::readErrors()
{
    QFETCH(QString, name);
    QFETCH(bool, asInteger);
    QFETCH(bool, throws);

    Registry registry(freshHive());
    registry.openKey(kSettings, true);
    registry.writeString("Text", "12");
    registry.writeInteger("Number", 12);
    try {
        if (asInteger) {
            registry.readInteger(name);
            registry.readBool(name);
        } else {
            QCOMPARE(registry.readString(name), QString());
        }
        QVERIFY(!throws);
    } catch (const RegistryError& e) {
        QVERIFY(throws);
        // The message is German and quotes the value name, e.g. "Ungültiger Datentyp für 'Text'."
        // for the second row.
        QCOMPARE(e.message(), QStringLiteral("Ungültiger Datentyp für '%1'.").arg(name));
    }
}

void TestRegistry::deleteKeyTakesSubtreeOnly()
{
    const QString hive = freshHive();
    Registry registry(hive);
    // "Commands2" and "Commandsx" start with the same letters as "Commands". Deleting "Commands"
    // must match whole path segments and leave these two standing.
    for (const QString& key :
         {QStringLiteral("Software\\Korvana\\Commands\\1\\Sub"),
          QStringLiteral("Software\\Korvana\\Commands2"), QStringLiteral("Software\\Korvana\\Commandsx")}) {
        registry.openKey(key, true);
        registry.writeString("C", key);
    }
    registry.openKey("Software\\Korvana\\Commands\\1", true);
    registry.writeString("D", "x");

    // The path matches regardless of case and slash style. Deletion also removes the nested
    // "1\Sub" and the values of "Commands\1".
    QVERIFY(registry.deleteKey("software/korvana/COMMANDS"));
    QCOMPARE(registry.currentKey(), QString()); // the open key went with it
    // A second delete finds nothing and returns false.
    QVERIFY(!registry.deleteKey("Software\\Korvana\\Commands"));
    QVERIFY(!registry.deleteKey("")); // never the whole hive

    Registry other(hive);
    QVERIFY(!other.keyExists("Software\\Korvana\\Commands\\1\\Sub"));
    QVERIFY(other.openKey("Software\\Korvana", false));
    QCOMPARE(other.keyNames(), (QStringList{"Commands2", "Commandsx"}));
    QVERIFY(other.openKey("Software\\Korvana\\Commands2", false));
    QCOMPARE(other.readString("C"), QStringLiteral("Software\\Korvana\\Commands2"));

    // A key of the same name later starts empty.
    QVERIFY(other.openKey("Software\\Korvana\\Commands\\1", true));
    QCOMPARE(other.valueNames(), QStringList());
}

void TestRegistry::deleteValue()
{
    Registry registry(freshHive());
    registry.openKey(kSettings, true);
    registry.writeInteger("A", 1);
    registry.writeInteger("B", 2);
    // Deletion matches the name regardless of case. The second call returns false because the
    // value is already gone.
    QVERIFY(registry.deleteValue("a"));
    QVERIFY(!registry.deleteValue("A"));
    QCOMPARE(registry.valueNames(), QStringList{"B"});
}

void TestRegistry::batchIsInvisibleUntilClosed()
{
    const QString hive = freshHive();
    Registry writer(hive);
    writer.openKey(kSettings, true);
    writer.writeString("First", "one");
    writer.closeKey();

    // Opening the existing key starts a new batch. The two writes below stay invisible to other
    // programs until closeKey.
    writer.openKey(kSettings, false);
    writer.writeString("First", "two");
    writer.writeString("Second", "two");
    // Until then, a child still reads the old "one" and finds no "Second" at all.
    QCOMPARE(readInChild(hive, kSettings, "First"), QByteArray("one"));
    QCOMPARE(readInChild(hive, kSettings, "Second"), QByteArray("<none>"));

    writer.closeKey();
    QCOMPARE(readInChild(hive, kSettings, "First"), QByteArray("two"));
    QCOMPARE(readInChild(hive, kSettings, "Second"), QByteArray("two"));
}

void TestRegistry::twoObjectsInOneProcessDoNotBlock()
{
    const QString hive = freshHive();
    Registry settings(hive);
    settings.openKey(kSettings, true);
    settings.writeInteger("Width", 1);
    {
        // Written while the other batch is still open, as a nested routine
        // would; it must neither wait nor fail.
        Registry applications(hive);
        applications.openKey("Software\\Korvana\\Applications\\Fimbrel", true);
        applications.writeString("Mutex", "FimboKelda");
        // A third object can also read while both batches are open.
        QCOMPARE(Registry(hive).keyExists(kSettings), true);
    }
    // The outer batch carries on after the nested object has gone, and it can still write.
    settings.writeInteger("Height", 2);
    settings.closeKey();

    // The nested write can be seen from another process once both objects are done with the hive.
    QCOMPARE(readInChild(hive, "Software\\Korvana\\Applications\\Fimbrel", "Mutex"),
             QByteArray("FimboKelda"));
    Registry check(hive);
    QVERIFY(check.openKey(kSettings, false));
    QCOMPARE(check.valueNames(), (QStringList{"Width", "Height"}));
}

void TestRegistry::twoProcessesWriteAtOnce()
{
    const QString hive = freshHive();
    constexpr int count = 300;
    QProcess first;
    QProcess second;
    // Both children start at once, each running 300 batches against the same hive, so their writes
    // overlap.
    first.start(QCoreApplication::applicationFilePath(), {"--write", hive, "A", QString::number(count)});
    second.start(QCoreApplication::applicationFilePath(), {"--write", hive, "B", QString::number(count)});
    // The generous timeout leaves room for the children to wait on each other's lock many times.
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    Registry registry(hive);
    QVERIFY(registry.openKey("Software\\Korvana\\Shared", false));
    // 2 × 300 = 600 distinct names: no batch from either child was lost.
    QCOMPARE(registry.valueNames().size(), 2 * count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(registry.readInteger(QStringLiteral("A-%1").arg(i)), i);
        QCOMPARE(registry.readInteger(QStringLiteral("B-%1").arg(i)), i);
    }
    for (const QString tag : {"A", "B"}) {
        QVERIFY(registry.openKey("Software\\Korvana\\" + tag, false));
        QCOMPARE(registry.valueNames().size(), count);
    }
}

void TestRegistry::checkHiveRejectsForeignFile()
{
    const QString hive = m_dir.filePath("foreign.sqlite");
    {
        QFile file(hive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes a non-empty file that is not an SQLite database.
        file.write(QByteArray("This is a text file, not a settings database.\n").repeated(200));
    }
    const QByteArray before = digestOf(hive);
    qputenv("KORVANA_REGISTRY", QFile::encodeName(hive));
    const QString reason = Registry::checkHive();
    QCOMPARE(reason,
             QStringLiteral("Die Einstellungsdatei %1 ist keine gültige Registrierungsdatenbank.").arg(hive));
    // checkHive only reports the problem; it neither repairs nor overwrites the file.
    QCOMPARE(digestOf(hive), before);
}

// clang-format off
void TestRegistry::checkHiveReportsReadOnly_data()
{
    // "lockFolder" chooses between making the hive file read-only (0400) and making its folder
    // read-only (0500).
    QTest::addColumn<bool>("lockFolder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}
// clang-format on

void TestRegistry::checkHiveReportsReadOnly()
{
    QFETCH(bool, lockFolder);
    const QString hive = freshHive();
    {
        Registry registry(hive);
        registry.openKey(kSettings, true);
        registry.writeInteger("Width", 1);
    }
    const QByteArray locked = QFile::encodeName(lockFolder ? QFileInfo(hive).absolutePath() : hive);
    ::chmod(locked.constData(), lockFolder ? 0500 : 0400);
    const QByteArray before = digestOf(hive);
    qputenv("KORVANA_REGISTRY", QFile::encodeName(hive));
    QString reason;
    {
        // PermissionsApply is a scoped object whose lifetime covers only the checkHive call.
        const PermissionsApply permissions;
        reason = Registry::checkHive();
    }
    ::chmod(locked.constData(), 0700);
    QCOMPARE(reason, QStringLiteral("Die Einstellungsdatei %1 kann nicht beschrieben werden.").arg(hive));
    QCOMPARE(digestOf(hive), before);
}

void TestRegistry::unusableHiveThrowsAndStaysUntouched()
{
    const QString hive = m_dir.filePath("foreign.sqlite"); // from checkHiveRejectsForeignFile
    const QByteArray before = digestOf(hive);
    // A non-empty digest shows that the file left by the earlier slot is really there.
    QVERIFY(!before.isEmpty());
    Registry registry(hive);
    // Every kind of access throws instead of replacing the foreign file with a new database.
    QVERIFY_THROWS_EXCEPTION(RegistryError, registry.openKey(kSettings, true));
    QVERIFY_THROWS_EXCEPTION(RegistryError, registry.writeInteger("A", 1));
    QVERIFY_THROWS_EXCEPTION(RegistryError, registry.keyNames());
    QCOMPARE(digestOf(hive), before);
}

void TestRegistry::hiveInUseIsReportedInGerman()
{
    const QString hive = freshHive();
    {
        Registry registry(hive);
        registry.openKey(kSettings, true);
        registry.writeInteger("Width", 1);
    }
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {"--hold", hive});
    // The "holding" line means the child's write batch already holds the lock.
    QVERIFY(other.waitForReadyRead(20000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("holding"));
    const QByteArray before = digestOf(hive);

    // The start check waits briefly, then tells the program to go on
    // without the file.
    qputenv("KORVANA_REGISTRY", QFile::encodeName(hive));
    // checkHive gives up with a German message instead of waiting until the other program
    // finishes.
    QCOMPARE(
        Registry::checkHive(),
        QStringLiteral("Die Einstellungsdatei %1 wird gerade von einem anderen Programm benutzt.").arg(hive));
    QCOMPARE(digestOf(hive), before);

    // A write that meets the lock later says so in German; SQLite's own
    // words only follow in parentheses.
    try {
        Registry registry(hive);
        registry.openKey(kSettings, true);
        registry.writeInteger("Width", 2);
        registry.closeKey();
        QFAIL("no RegistryError");
    } catch (const RegistryError& e) {
        // The German text comes first, and the SQLite text follows in parentheses.
        QCOMPARE(e.message(),
                 QStringLiteral("Fehler beim Schreiben in die Registrierung: Die Einstellungsdatei "
                                "wird von einem anderen Programm benutzt (database is locked)"));
    }

    // Killing the child releases its lock, after which checkHive reports the hive as usable again.
    other.kill();
    QVERIFY(other.waitForFinished(20000));
    QCOMPARE(Registry::checkHive(), QString());
}

void TestRegistry::memoryHive()
{
    const QString hive = freshHive();
    qputenv("KORVANA_REGISTRY", QFile::encodeName(hive));
    // The switch is process-wide and cannot be undone here, which is why this slot runs last.
    QVERIFY(!Registry::usingMemoryHive());
    Registry::useMemoryHive();
    QVERIFY(Registry::usingMemoryHive());
    {
        // A default-constructed Registry uses the process's hive, now the memory store. The value
        // outlives this object and is read back below.
        Registry registry;
        QVERIFY(registry.openKey(kSettings, true));
        registry.writeInteger("Width", 7);
    }
    Registry registry;
    QVERIFY(registry.openKey(kSettings, false));
    QCOMPARE(registry.readInteger("Width"), 7);
    // The file named by the environment variable is never created.
    QVERIFY(!QFileInfo::exists(hive)); // nothing stored
}

int main(int argc, char** argv)
{
    // The child modes are checked on exact argument counts before QCoreApplication and qExec
    // exist, so their arguments never reach the QTest option parser.
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0)
        return writeMany(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holdWriteLock(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--read") == 0)
        return readOne(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    QCoreApplication app(argc, argv);
    TestRegistry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry.moc"
