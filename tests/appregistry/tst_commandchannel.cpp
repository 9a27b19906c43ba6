/*
 * Tests the command queue and the file commands of LiveUpdateRegistry. A command is a string
 * "letter,source,target" stored as a numbered string value under the commands key, with the
 * integer LastCmd next to it. init clears the registry and makes a new temporary folder with the
 * files quelle ("neu"), ziel ("alt") and weg ("weg") and the folder ordner; cleanup removes it.
 * Tests cover numbering and duplicates, which values are run and in what order, what "D" and "C"
 * do to files, permissions, and a failure that leaves the queue intact.
 */
#include "appregistry/LiveUpdateRegistry.h"
#include "platform/FileError.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using platform::Registry;
namespace lur = LiveUpdateRegistry;

namespace {

const QString Commands = QStringLiteral("Software\\Korvana\\Commands\\");

// An invalid lastCmd leaves LastCmd unwritten; this lets tests store raw values without going
// through AddCommand.
void writeCommandValues(const QVariant& lastCmd, const QMap<QString, QString>& values)
{
    Registry registry;
    registry.openKey(Commands, true);
    if (lastCmd.isValid())
        registry.writeInteger("LastCmd", lastCmd.toInt());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        registry.writeString(it.key(), it.value());
    registry.closeKey();
}

// Snapshot of every value under the key, string values as QString and all others read as integers;
// empty when the key does not exist.
QMap<QString, QVariant> commandValues()
{
    QMap<QString, QVariant> values;
    Registry registry;
    if (!registry.openKey(Commands, false))
        return values;
    for (const QString& name : registry.valueNames()) {
        values.insert(name, registry.valueType(name) == platform::RegistryValueType::String
                                ? QVariant(registry.readString(name))
                                : QVariant(registry.readInteger(name)));
    }
    return values;
}

bool commandKeyExists()
{
    return Registry().keyExists(Commands);
}

} // namespace

class TestCommandChannel : public QObject {
    Q_OBJECT

private:
    // Owned and recreated per test; deleting it removes the folder and its files.
    QTemporaryDir* m_dir = nullptr;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(path(name));
        // On failure QVERIFY returns only from this helper, but the test is still marked failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Content of a file, or "<fehlt>" when it does not exist.
    QByteArray content(const QString& name) const
    {
        QFile file(path(name));
        // The placeholder tells a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
    }

private slots:
    void init()
    {
        Registry().deleteKey(QStringLiteral("Software\\Korvana"));
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        writeFile("quelle", "neu");
        writeFile("ziel", "alt");
        writeFile("weg", "weg");
        QVERIFY(QDir(m_dir->path()).mkdir("ordner"));
    }

    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
    }

    void addingNumbersCommandsAndSkipsDuplicates()
    {
        lur::AddCommand("D", "/x/alt", "");
        lur::AddCommand("C", "/x/neu", "/x/alt");
        // Identical to the first command, so nothing is added: two values and LastCmd 2 remain.
        lur::AddCommand("D", "/x/alt", "");

        const QMap<QString, QVariant> expected = {
            {"0", "D,/x/alt,"}, {"1", "C,/x/neu,/x/alt"}, {"LastCmd", 2}};
        QCOMPARE(commandValues(), expected);

        QStringList commands;
        lur::ListCommands(commands);
        QCOMPARE(commands, (QStringList{"D,/x/alt,", "C,/x/neu,/x/alt"}));
    }

    void numberingRestartsAfterDeletion()
    {
        lur::AddCommand("D", "/x/a", "");
        lur::DeleteCommands();
        // Deleting removes the whole key; the second call, on a missing key, must not fail, and
        // numbering starts again at 0.
        QVERIFY(!commandKeyExists());
        lur::DeleteCommands();
        lur::AddCommand("D", "/x/b", "");
        QCOMPARE(commandValues(), (QMap<QString, QVariant>{{"0", "D,/x/b,"}, {"LastCmd", 1}}));
    }

    void pathWithCommaIsRefused()
    {
        // A comma in any path is refused with CommandError, since commas separate the fields, and
        // nothing is written.
        QVERIFY_THROWS_EXCEPTION(lur::CommandError, lur::AddCommand("D", "/home/u/Filme, alt/ZUP", ""));
        QVERIFY_THROWS_EXCEPTION(lur::CommandError, lur::AddCommand("C", "/a", "/b,c"));
        QVERIFY(commandValues().isEmpty());
    }

    // clang-format off
    void pendingCommandsRunInNumberOrder_data()
    {
        QTest::addColumn<int>("lastCmd");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("expectedOrder");
        // Numbers 0 up to and including LastCmd are run in numeric order; gaps are skipped,
        // numbers above LastCmd ignored, names such as "01" or "x" are never read, and a negative
        // LastCmd runs nothing.
        QTest::newRow("gap in the numbers") << 3 << QStringList{"0", "2"} << QStringList{"0", "2"};
        QTest::newRow("LastCmd itself counts") << 3 << QStringList{"0", "2", "3"} << QStringList{"0", "2", "3"};
        QTest::newRow("beyond LastCmd ignored") << 1 << QStringList{"0", "1", "2"} << QStringList{"0", "1"};
        QTest::newRow("not decimal names ignored") << 5 << QStringList{"01", "1", "x"} << QStringList{"1"};
        QTest::newRow("negative LastCmd") << -1 << QStringList{"0", "1"} << QStringList{};
    }
    // clang-format on

    void pendingCommandsRunInNumberOrder()
    {
        QFETCH(int, lastCmd);
        QFETCH(QStringList, present);
        QFETCH(QStringList, expectedOrder);

        // Each command copies its own source over one log file, so the log
        // ends up holding the source of the last command run.
        QMap<QString, QString> values;
        for (const QString& name : present) {
            // Each source holds its own name, so the log's final content names the last command
            // run.
            writeFile("quelle" + name, name.toUtf8());
            values.insert(name, "C," + path("quelle" + name) + "," + path("protokoll"));
        }
        writeCommandValues(lastCmd, values);

        QStringList commands;
        lur::ListCommands(commands);
        QStringList expectedCommands;
        for (const QString& name : expectedOrder)
            expectedCommands << values.value(name);
        QCOMPARE(commands, expectedCommands);

        lur::RunPendingCommands();
        // With no command run the log is never created, hence the placeholder.
        QCOMPARE(content("protokoll"),
                 expectedOrder.isEmpty() ? QByteArray("<fehlt>") : expectedOrder.last().toUtf8());
        // The key is removed after running, including values that were never run.
        QVERIFY(!commandKeyExists());
    }

    // clang-format off
    void commandsActOnFiles_data()
    {
        QTest::addColumn<QString>("command");   // %1 is the test folder
        QTest::addColumn<QByteArray>("ziel");
        QTest::addColumn<QByteArray>("weg");
        // "D" deletes only with the trailing comma; a missing file or a folder is left alone
        // without an exception.
        QTest::newRow("D deletes") << "D,%1/weg," << QByteArray("alt") << QByteArray("<fehlt>");
        QTest::newRow("D without trailing comma") << "D,%1/weg" << QByteArray("alt") << QByteArray("weg");
        QTest::newRow("D of a missing file") << "D,%1/nichts," << QByteArray("alt") << QByteArray("weg");
        QTest::newRow("D of a folder") << "D,%1/ordner," << QByteArray("alt") << QByteArray("weg");
        // "C" overwrites an existing target or creates a missing one; a missing source throws
        // nothing here and leaves the target.
        QTest::newRow("C replaces the target") << "C,%1/quelle,%1/ziel" << QByteArray("neu") << QByteArray("weg");
        QTest::newRow("C creates the target") << "C,%1/quelle,%1/weg" << QByteArray("alt") << QByteArray("neu");
        QTest::newRow("C with missing source") << "C,%1/nichts,%1/ziel" << QByteArray("alt") << QByteArray("weg");
        // Only the upper-case letters act; other letters and strings without a comma do nothing.
        QTest::newRow("other letter") << "X,%1/weg," << QByteArray("alt") << QByteArray("weg");
        QTest::newRow("lower case letter") << "d,%1/weg," << QByteArray("alt") << QByteArray("weg");
        QTest::newRow("no comma at all") << "%1/weg" << QByteArray("alt") << QByteArray("weg");
    }
    // clang-format on

    void commandsActOnFiles()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, ziel);
        QFETCH(QByteArray, weg);

        // %1 becomes the test folder's path.
        lur::ExecuteCommand(command.arg(m_dir->path()));
        QCOMPARE(content("ziel"), ziel);
        QCOMPARE(content("weg"), weg);
        // The source is copied, never moved, and the folder is never deleted.
        QCOMPARE(content("quelle"), QByteArray("neu"));
        QVERIFY(QDir(path("ordner")).exists());
    }

    // The update program replaces itself this way; it must stay startable.
    void replacedTargetKeepsItsPermissions()
    {
        // Owner-only read, write and execute on the target; the execute bit must survive the copy.
        QFile::setPermissions(path("ziel"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        lur::ExecuteCommand("C," + path("quelle") + "," + path("ziel"));
        QCOMPARE(content("ziel"), QByteArray("neu"));
        QVERIFY(QFile::permissions(path("ziel")) & QFile::ExeOwner);
    }

    // The update program queues "D" of its old file before the "C": the new
    // file then takes the staged file's permissions.
    void newTargetTakesTheSourcePermissions()
    {
        // After "D" removes the target, "C" creates it with the source's mode 0750.
        QVERIFY(::chmod(QFile::encodeName(path("quelle")).constData(), 0750) == 0);
        lur::ExecuteCommand("D," + path("ziel") + ",");
        lur::ExecuteCommand("C," + path("quelle") + "," + path("ziel"));
        QCOMPARE(content("ziel"), QByteArray("neu"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path("ziel")).constData(), &st) == 0);
        // Masking with 0777 compares only the permission bits, not the file type bits.
        QCOMPARE(st.st_mode & 0777, mode_t(0750));
    }

    void failedCopyKeepsTheTarget()
    {
        // A missing source throws FileError before the target is touched, so ziel keeps "alt".
        QVERIFY_THROWS_EXCEPTION(platform::FileError, lur::CopyFileContents(path("nichts"), path("ziel")));
        QCOMPARE(content("ziel"), QByteArray("alt"));
    }

    void failingCommandLeavesAllCommandsPending()
    {
        // A file where a folder is expected: the copy cannot be written.
        lur::AddCommand("D", path("weg"), "");
        // ziel is a file, so "ziel/ZUP" cannot be written and this second command fails.
        lur::AddCommand("C", path("quelle"), path("ziel") + "/ZUP");
        lur::AddCommand("D", path("ziel"), "");
        const auto pending = commandValues();

        // The first command has already deleted weg, the third never runs, and every value
        // including LastCmd stays so the queue can run again.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, lur::RunPendingCommands());
        QCOMPARE(content("weg"), QByteArray("<fehlt>"));
        QCOMPARE(content("ziel"), QByteArray("alt"));
        QCOMPARE(commandValues(), pending);
    }
};

QTEST_GUILESS_MAIN(TestCommandChannel)
#include "tst_commandchannel.moc"
