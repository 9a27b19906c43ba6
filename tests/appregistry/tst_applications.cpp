/*
 * Tests the application entries of LiveUpdateRegistry against the platform Registry. init deletes
 * the whole vendor key before each test, so each starts empty; tests register programs, then read
 * values back both directly through Registry and through the library's own readers. The
 * data-driven cases fix how the key name is taken from the executable's file name; the others
 * cover re-registering, the empty case and keys whose Mutex value is absent, empty or not a
 * string.
 */
#include "appregistry/LiveUpdateRegistry.h"
#include "platform/Registry.h"

#include <QTest>

using platform::Registry;
namespace lur = LiveUpdateRegistry;

namespace {

const QString Applications = QStringLiteral("Software\\Korvana\\Applications\\");

// A missing key gives this placeholder instead of an empty string, so a QCOMPARE against an
// expected value fails with a readable result.
QString readString(const QString& key, const QString& name)
{
    Registry registry;
    return registry.openKey(key, false) ? registry.readString(name) : QStringLiteral("<kein Schlüssel>");
}

} // namespace

class TestApplications : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Registry registry;
        // Runs before each test function, so entries never carry over.
        registry.deleteKey(QStringLiteral("Software\\Korvana"));
    }

    // clang-format off
    void registrationUsesTheNameUpToTheFirstDot_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QString>("folder");
        // The key name is the file name up to its first dot: "a.b.exe" gives "a", and a dot in the
        // folder ("v1.2") does not count. The stored folder keeps its trailing slash.
        QTest::newRow("two dots") << "/opt/korvana/a.b.exe" << "a" << "/opt/korvana/";
        QTest::newRow("no dot") << "/opt/korvana/ZUP" << "ZUP" << "/opt/korvana/";
        QTest::newRow("dot in folder") << "/home/u/v1.2/Fimbrel" << "Fimbrel" << "/home/u/v1.2/";
    }
    // clang-format on

    void registrationUsesTheNameUpToTheFirstDot()
    {
        QFETCH(QString, executable);
        QFETCH(QString, keyName);
        QFETCH(QString, folder);

        // The Path value is the executable's folder, not the executable itself.
        lur::RegisterApplication(executable, "FimboKelda", "1.0.5.2");

        QCOMPARE(readString(Applications + keyName, "Path"), folder);
        QCOMPARE(readString(Applications + keyName, "Version"), QStringLiteral("1.0.5.2"));
        QCOMPARE(readString(Applications + keyName, "Mutex"), QStringLiteral("FimboKelda"));
        QCOMPARE(lur::ReadApplicationPath(keyName), folder);
        QStringList names;
        lur::ListApplications(names);
        // Exactly one application is listed after one registration.
        QCOMPARE(names, QStringList{keyName});
    }

    void registeringAgainRewritesTheKey()
    {
        // Both paths give the key name "ZUP", so the second call rewrites Path and Version of the
        // same key.
        lur::RegisterApplication("/alt/ZUP", "Updrift", "1.0.0.0");
        lur::RegisterApplication("/neu/ZUP", "Updrift", "1.0.1.0");
        QStringList names;
        lur::ListApplications(names);
        QCOMPARE(names, QStringList{"ZUP"});
        QCOMPARE(lur::ReadApplicationPath("ZUP"), QStringLiteral("/neu/"));
        QCOMPARE(readString(Applications + "ZUP", "Version"), QStringLiteral("1.0.1.0"));
    }

    void unregisteredProgramsHaveNoPath()
    {
        // The list starts filled, proving ListApplications clears it rather than appending.
        QStringList names{"alt"};
        lur::ListApplications(names);
        QVERIFY(names.isEmpty());
        QVERIFY(lur::ReadApplicationPath("ZUP").isEmpty());
    }

    void keysWithoutUsableMutexAreListedAsMissing()
    {
        // Between the two registrations three keys are written by hand: one without Mutex, one
        // with an empty Mutex and one with an integer Mutex.
        lur::RegisterApplication("/opt/korvana/Fimbrel", "FimboKelda", "1.0.5.2");
        {
            Registry registry;
            registry.openKey(Applications + "OhneMutex", true);
            registry.writeString("Path", "/opt/korvana/");
            registry.openKey(Applications + "LeererMutex", true);
            registry.writeString("Mutex", "");
            registry.openKey(Applications + "ZahlMutex", true);
            registry.writeInteger("Mutex", 5);
            registry.closeKey();
        }
        lur::RegisterApplication("/opt/korvana/ZUP", "Updrift", "1.0.5.2");

        QStringList mutexes{"alt"};
        lur::ListMutexes(mutexes);
        // Each unusable key is listed as "Fehlender Eintrag: " plus its name, and the list follows
        // the order the keys were created in, not alphabetical order.
        QCOMPARE(mutexes,
                 (QStringList{"FimboKelda", "Fehlender Eintrag: OhneMutex", "Fehlender Eintrag: LeererMutex",
                              "Fehlender Eintrag: ZahlMutex", "Updrift"}));
    }
};

// The tests need no GUI, only an event loop.
QTEST_GUILESS_MAIN(TestApplications)
#include "tst_applications.moc"
