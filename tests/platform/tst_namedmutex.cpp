/*
 * Tests NamedMutex, a lock shared between processes and backed by a lock file in a "mutex" folder
 * beside the registry hive. The binary restarts itself with --hold to take a lock in another
 * process. The tests check ownership, refusal of a second taker even in the same process, release
 * on destruction and on process death, file and folder modes, and that any name stays inside the
 * mutex folder.
 */
#include "platform/NamedMutex.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace platform;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Child mode: take the mutex, report, and hold it until killed.
int holdMutex(const char* name)
{
    NamedMutex mutex(QString::fromUtf8(name));
    // The parent reads this single line to learn whether the child got the lock before it tests
    // from its own side.
    std::printf("%s\n", mutex.isOwned() ? "owned" : "refused");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

} // namespace

class TestNamedMutex : public QObject {
    Q_OBJECT

private slots:
    void takeAndRelease();
    void heldByOtherProcessUntilItDies();
    void oddNamesStayInMutexFolder();
    void mutexFirstMakesThePrivateHiveFolder();
};

void TestNamedMutex::takeAndRelease()
{
    // Each name is a separate lock, so holding one leaves another name free, as the check for a
    // second name shows below.
    QVERIFY(!NamedMutex::isHeld("FimboKelda"));
    {
        NamedMutex first("FimboKelda");
        QVERIFY(first.isOwned());
        QVERIFY(!first.alreadyExisted());
        QVERIFY(NamedMutex::isHeld("FimboKelda"));
        QVERIFY(!NamedMutex::isHeld("Updrift"));

        // A second taker in the same process is refused as well.
        NamedMutex second("FimboKelda");
        QVERIFY(second.alreadyExisted());
        QVERIFY(!second.isOwned());

        // The lock file lives in a "mutex" folder next to the hive, with mode 0600; the folder has
        // mode 0700.
        const QString lockFile = NamedMutex::lockFilePath("FimboKelda");
        QCOMPARE(QFileInfo(lockFile).absolutePath(),
                 QFileInfo(Registry::hivePath()).absolutePath() + "/mutex");
        QCOMPARE(modeOf(lockFile), mode_t(0600));
        QCOMPARE(modeOf(QFileInfo(lockFile).absolutePath()), mode_t(0700));
    }
    // Destroying the owner releases the lock, so a new taker owns it again.
    QVERIFY(!NamedMutex::isHeld("FimboKelda"));
    NamedMutex again("FimboKelda");
    QVERIFY(again.isOwned());
}

void TestNamedMutex::heldByOtherProcessUntilItDies()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--hold", "Updrift"});
    // Blocks until the child reports, so the lock is certainly taken before the checks.
    QVERIFY(child.waitForReadyRead(10000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("owned"));

    QVERIFY(NamedMutex::isHeld("Updrift"));
    {
        NamedMutex mine("Updrift");
        QVERIFY(mine.alreadyExisted());
        QVERIFY(!mine.isOwned());
    }

    // Killed without any chance to clean up: the kernel frees the lock.
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(!NamedMutex::isHeld("Updrift"));
    NamedMutex mine("Updrift");
    QVERIFY(mine.isOwned());
}

void TestNamedMutex::oddNamesStayInMutexFolder()
{
    const QString folder = QFileInfo(NamedMutex::lockFilePath("x")).absolutePath();
    // A parent reference, backslashes, slashes and the empty name must all map into the same
    // folder and still give a working lock.
    for (const QString& name : {QStringLiteral("../escape"), QStringLiteral("a\\b/c"), QStringLiteral("")}) {
        QCOMPARE(QFileInfo(NamedMutex::lockFilePath(name)).absolutePath(), folder);
        NamedMutex mutex(name);
        QVERIFY(mutex.isOwned());
    }
}

void TestNamedMutex::mutexFirstMakesThePrivateHiveFolder()
{
    // The program takes its mutex before the hive is ever opened, so the
    // mutex creates the hive's folder; it must be as private as the hive.
    const QByteArray before = qgetenv("KORVANA_REGISTRY");
    const QString base = QFileInfo(Registry::hivePath()).absolutePath() + "/erststart";
    qputenv("KORVANA_REGISTRY", QFile::encodeName(base + "/Korvana/registry.sqlite"));
    const mode_t old = ::umask(022);
    {
        NamedMutex mutex("FimboKelda");
        QVERIFY(mutex.isOwned());
    }
    ::umask(old);
    // The environment is restored before the checks, because a failing QCOMPARE returns at once.
    qputenv("KORVANA_REGISTRY", before);
    QCOMPARE(modeOf(base), mode_t(0700));
    QCOMPARE(modeOf(base + "/Korvana"), mode_t(0700));
    QCOMPARE(modeOf(base + "/Korvana/mutex"), mode_t(0700));
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holdMutex(argv[2]);
    QCoreApplication app(argc, argv);
    TestNamedMutex test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_namedmutex.moc"
