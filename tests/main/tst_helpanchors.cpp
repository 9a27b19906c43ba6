// Every help context the program carries (menu items and questions) has its
// place in the user guide that is installed with the program, so Help and
// F1 never land at the top of the page by mistake.

#include "main/MainWindow.h"
#include "store/RecoveryRecords.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestHelpAnchors : public QObject {
    Q_OBJECT
private slots:
    void everyContextHasItsPlace();
};

void TestHelpAnchors::everyContextHasItsPlace()
{
    QFile guide(QString::fromUtf8(FIMBREL_BIN_DIR) + QStringLiteral("/docs/userguide.html"));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    QSet<QString> anchors;
    const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(text); it.hasNext();) {
        const QString anchor = it.next().captured(1);
        QVERIFY2(!anchors.contains(anchor), qPrintable(QStringLiteral("twice: ") + anchor));
        anchors << anchor;
    }

    platform::ScriptedPrompter prompter;
    mainwin::MainWindow window(prompter);
    QSet<int> contexts;
    for (const QObject* object : window.findChildren<QObject*>()) {
        const int context = object->property("helpContext").toInt();
        if (context > 0)
            contexts << context;
    }
    QVERIFY(contexts.contains(10001));
    QVERIFY(contexts.contains(13102));
    // The questions and errors: exit, save, no search text, conversion,
    // password, delete, the editor's three, recovery.
    for (int context : {25001, 25002, 25003, 25004, 25005, 25006, 25009, 25010, 25011, store::RecoveryHelp})
        contexts << context;
    for (int context : std::as_const(contexts))
        QVERIFY2(anchors.contains(QString::number(context)), qPrintable(QString::number(context)));
}

QTEST_MAIN(TestHelpAnchors)
#include "tst_helpanchors.moc"
