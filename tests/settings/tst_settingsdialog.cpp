/*
 * Drives SettingsDialog through its named child controls the way a user would. Each test checks
 * three effects: the ConfigT record the dialog edits, the registry values it writes on "Ok", and
 * the calls it makes on the main window through SettingsShell. Confirmations, font choosers and
 * folder choosers are answered in advance through ScriptedPrompter, and cleanup fails any test
 * that met an unexpected prompt. Before each test, init wipes the registry tree, rebuilds the
 * default settings in a temporary folder and opens a new dialog, so every test starts from the
 * same state.
 */
#include "settings/SettingsShell.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/SettingsDialog.h"

#include "support/ScriptedPrompter.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using platform::Answer;
using platform::ScriptedPrompter;
using settings::SettingsDialog;

namespace {

// This is the key the dialog writes on "Ok"; stored reads single values from it.
const QString SettingsKey = QStringLiteral("Software\\Korvana\\Fimbo\\Settings\\");

// Records what the dialog asked of the main window.
struct RecordingSettingsShell : settings::SettingsShell {
    // Counts markEntryChanged calls. Tests compare it after check box clicks, after "Standard" and
    // after focusing the column list.
    int entryChangedMarks = 0;
    // Holds one entry per setReminderSwitch call, in call order, so two clicks on the same box
    // give two opposite values.
    QList<bool> reminderSwitches;
    int applied = 0;

    void markEntryChanged() override { ++entryChangedMarks; }
    void setReminderSwitch(bool on) override { reminderSwitches << on; }
    void applySettings() override { ++applied; }
};

// Returns an invalid QVariant when the key or the value is missing, which tests use to prove
// nothing was written. Otherwise it returns a QString for string values and an integer for
// anything else, matching the types in the expected columns.
QVariant stored(const QString& name)
{
    platform::Registry registry;
    if (!registry.openKey(SettingsKey, false) || !registry.valueExists(name))
        return {};
    if (registry.valueType(name) == platform::RegistryValueType::String)
        return registry.readString(name);
    return registry.readInteger(name);
}

// Makes one label per column. The "View" list must show exactly these, so item 25 reads "Spalte
// 25".
QStringList headers()
{
    QStringList list;
    for (int n = 0; n < ConfigT::ColumnCount; ++n)
        list << QStringLiteral("Spalte %1").arg(n);
    return list;
}

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ConfigT m_config;
    RecordingSettingsShell m_shell;
    ScriptedPrompter m_prompter;
    // Recreated in open for every test and destroyed in cleanup, so no control state carries over
    // between tests.
    std::unique_ptr<SettingsDialog> m_dialog;

    QString programFolder() const { return m_dir.path() + QStringLiteral("/programm/"); }

    // Looks up a control by object name. qFatal stops the whole run on a misspelled name rather
    // than letting a later call dereference null.
    template <class W>
    W* part(const char* name) const
    {
        W* w = m_dialog->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Shown on its page (the other pages are hidden by the tabs).
    bool shown(const char* name) const { return !part<QWidget>(name)->isHidden(); }
    void click(const char* name) { part<QAbstractButton>(name)->click(); }

    // The dialog as "Einstellungen" opens it: created, filled, shown.
    void open()
    {
        // The dialog takes m_config, m_shell and m_prompter, and the tests read its effects
        // directly from those members afterwards.
        m_dialog = std::make_unique<SettingsDialog>(nullptr, m_config, m_shell, m_prompter, headers(),
                                                    programFolder());
        // Filling the controls already runs the field rules and writes back into m_config, as the
        // first test shows.
        m_dialog->DatenSetzen();
        m_dialog->show();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        // Deletes the whole tree above SettingsKey, so stored() sees only values written during
        // the current test.
        platform::Registry().deleteKey(QStringLiteral("Software\\Korvana"));
        m_config = ConfigT{};
        DefaultSettings(m_config, programFolder());
        // Resets the counters and the switch list, so the counts compared in each test start from
        // zero.
        m_shell = {};
        m_prompter.clear();
        open();
    }

    void cleanup()
    {
        // A nonzero count of unexpected prompts fails the test before the dialog is destroyed.
        QCOMPARE(m_prompter.unexpected(), 0);
        m_dialog.reset();
    }

    // Filling the dialog runs the field rules: "Unbekannt" is "Unbekannt;"
    // at once, also after "Abbruch", and "Rückgängig" shows.
    void openingEndsIgnoreInfoAndShowsUndo()
    {
        QCOMPARE(part<QLineEdit>("IgnoreInfo")->text(), QStringLiteral("Unbekannt;"));
        QCOMPARE(m_config.ignoreInfo, QStringLiteral("Unbekannt;"));
        QVERIFY(shown("Undo"));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(part<QLineEdit>("Passwort")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QLineEdit>("ProxyPasswort")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QListWidget>("View")->count(), ConfigT::ColumnCount);
        QCOMPARE(part<QListWidget>("View")->item(25)->text(), QStringLiteral("Spalte 25"));

        // "AdvGlowButton2" acts as cancel: the result is Rejected, nothing reaches the registry
        // and applySettings is never called. The record still keeps the rewritten ignore list.
        click("AdvGlowButton2");
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_config.ignoreInfo, QStringLiteral("Unbekannt;"));
        QVERIFY(!stored(QStringLiteral("Ignore Info")).isValid()); // nothing written
        QCOMPARE(m_shell.applied, 0);

        // Clearing the field fires the same rule: the empty text becomes ";" in both the field and
        // the record.
        part<QLineEdit>("IgnoreInfo")->clear();
        QCOMPARE(part<QLineEdit>("IgnoreInfo")->text(), QStringLiteral(";"));
        QCOMPARE(m_config.ignoreInfo, QStringLiteral(";"));
    }

    // Typing on in the field keeps the cursor before the ";" it appends.
    void typingANameStaysBeforeTheSemicolon()
    {
        auto* field = part<QLineEdit>("IgnoreInfo");
        field->clear();
        field->setFocus();
        // With the cursor at 0, after the rule has appended ";", the typed letters land in front
        // of it.
        field->setCursorPosition(0);
        QTest::keyClicks(field, QStringLiteral("Hans"));
        QCOMPARE(field->text(), QStringLiteral("Hans;"));
        QCOMPARE(m_config.ignoreInfo, QStringLiteral("Hans;"));
    }

    // Every control, changed as a user would, reaches its registry value
    // through "Ok".
    void eachControlReachesItsRegistryValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input"); // empty: click the check box
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("expected");
        // clang-format off
        QTest::newRow("SecAsk")            << "SecAsk" << QVariant() << "Security Questions" << QVariant(0);
        QTest::newRow("LoadLast")          << "LoadLast" << QVariant() << "Load last Database" << QVariant(0);
        QTest::newRow("AutoSave")          << "AutoSave" << QVariant() << "Database Autosave" << QVariant(1);
        QTest::newRow("ShowTip")           << "ShowTip" << QVariant() << "Show startup Tips" << QVariant(1);
        QTest::newRow("InfoGetOut")        << "InfoGetOut" << QVariant() << "Inform Longest Getout" << QVariant(0);
        // The ignore-list rule appends a final ";", so the stored value gains one.
        QTest::newRow("IgnoreInfo")        << "IgnoreInfo" << QVariant("Hans; Ingrid") << "Ignore Info" << QVariant("Hans; Ingrid;");
        QTest::newRow("LongestGetOut")     << "LongestGetOut" << QVariant(45) << "Longest Getout" << QVariant(45);
        QTest::newRow("SavePos")           << "SavePos" << QVariant() << "Save Position" << QVariant(0);
        QTest::newRow("SuchtoolMerken")    << "SuchtoolMerken" << QVariant() << "Save Searchstate" << QVariant(0);
        QTest::newRow("ShowGridLines")     << "ShowGridLines" << QVariant() << "Display Gridlines" << QVariant(0);
        QTest::newRow("DspDetailInfo")     << "DspDetailInfo" << QVariant() << "Display Detailinfo" << QVariant(1);
        QTest::newRow("MarkEntry")         << "MarkEntry" << QVariant() << "Mark Entrys for add Cover" << QVariant(0);
        QTest::newRow("WordWrap")          << "WordWrap" << QVariant() << "Automatic Word Wrap" << QVariant(0);
        QTest::newRow("ColorGetOutToLong") << "ColorGetOutToLong" << QVariant() << "Highlight Longest Getout" << QVariant(0);
        QTest::newRow("BallonInfo")        << "BallonInfo" << QVariant() << "Display Baloon Info" << QVariant(1);
        QTest::newRow("BallonTime")        << "BallonTime" << QVariant(77) << "Baloon Time" << QVariant(77);
        QTest::newRow("ShowThumb")         << "ShowThumb" << QVariant() << "Display Browser Thumbnails" << QVariant(0);
        QTest::newRow("ThumbnailSize")     << "ThumbnailSize" << QVariant(300) << "Thumbnail Size" << QVariant(300);
        QTest::newRow("ShowInhaltTree")    << "ShowInhaltTree" << QVariant() << "Show ContaintsTree" << QVariant(0);
        QTest::newRow("Host")              << "Host" << QVariant("ftp.example.org") << "Host" << QVariant("ftp.example.org");
        // Ports are typed as text but stored as integers.
        QTest::newRow("Port")              << "Port" << QVariant("2121") << "Port" << QVariant(2121);
        QTest::newRow("Username")          << "Username" << QVariant("kelda") << "Username" << QVariant("kelda");
        QTest::newRow("Passwort")          << "Passwort" << QVariant("geheim") << "Passwort" << QVariant("geheim");
        QTest::newRow("UseProxy")          << "UseProxy" << QVariant() << "Use Proxy" << QVariant(1);
        QTest::newRow("ProxyHost")         << "ProxyHost" << QVariant("10.0.0.8") << "Proxy Host" << QVariant("10.0.0.8");
        QTest::newRow("ProxyPort")         << "ProxyPort" << QVariant("31280") << "Proxy Port" << QVariant(31280);
        QTest::newRow("ProxyUser")         << "ProxyUser" << QVariant("pu") << "Proxy Username" << QVariant("pu");
        QTest::newRow("ProxyPasswort")     << "ProxyPasswort" << QVariant("pp") << "Proxy Passwort" << QVariant("pp");
        // For list controls the input is an item index whose check state is flipped. Item 5 then
        // stores 1 and item 0 stores 0, so by default item 5 is unticked and item 0 is ticked.
        QTest::newRow("View item 5")       << "View" << QVariant(5) << "View Column 5" << QVariant(1);
        QTest::newRow("View item 0")       << "View" << QVariant(0) << "View Column 0" << QVariant(0);
        // Flipping item 1 of the tree list turns the second character of the stored string into
        // "-".
        QTest::newRow("InhaltTreeItems 2") << "InhaltTreeItems" << QVariant(1) << "ContaintsTree Items" << QVariant("+-++++++++");
        // clang-format on
    }

    void eachControlReachesItsRegistryValue()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(QString, value);
        QFETCH(QVariant, expected);
        QWidget* w = part<QWidget>(control.toLatin1().constData());
        // Dispatches on the control's widget type: check boxes are clicked, line edits and spin
        // boxes take the input, and list items have their check state flipped.
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->click();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(input.toString());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(input.toInt());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QListWidgetItem* item = list->item(input.toInt());
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        click("Ok");
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        // Each accepted "Ok" makes exactly one applySettings call.
        QCOMPARE(m_shell.applied, 1);
        QCOMPARE(stored(value), expected);
    }

    void eachGroupFollowsItsCheckBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("controls");
        // clang-format off
        QTest::newRow("InfoGetOut")     << "InfoGetOut" << QStringList{"RememberPanel"};
        QTest::newRow("BallonInfo")     << "BallonInfo" << QStringList{"BallonTime", "Label12"};
        QTest::newRow("ShowThumb")      << "ShowThumb" << QStringList{"ThumbnailSize", "Label13"};
        QTest::newRow("ShowInhaltTree") << "ShowInhaltTree" << QStringList{"InhaltTreeItems"};
        QTest::newRow("UseProxy")       << "UseProxy" << QStringList{"ProxyGroup"};
        // clang-format on
    }

    void eachGroupFollowsItsCheckBox()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, controls);
        const QByteArray name = box.toLatin1();
        // The loop runs two passes. Each pass compares the group against the box's current state
        // and then clicks the box, so both directions are tested whatever the default is.
        for (int i = 0; i < 2; ++i) {
            const bool checked = part<QCheckBox>(name.constData())->isChecked();
            for (const QString& c : controls)
                QCOMPARE(shown(c.toLatin1().constData()), checked);
            click(name.constData());
        }
    }

    // Check boxes that act at once or change what the rows show.
    void clicksThatReachTheMainWindowAtOnce()
    {
        click("InfoGetOut");
        click("InfoGetOut");
        // Each click reports the new state to the main window at once, not on "Ok".
        QCOMPARE(m_shell.reminderSwitches, (QList<bool>{false, true}));

        click("ShowInhaltTree");
        QVERIFY(!m_config.showContaintsTree); // at once, before "Ok"
        // ShowInhaltTree changes the record at once and marks the entries. The next three boxes
        // only add one mark each, for 4 in all, and leave their record fields unchanged until
        // "Ok".
        QCOMPARE(m_shell.entryChangedMarks, 1);
        for (const char* name : {"MarkEntry", "DspDetailInfo", "ColorGetOutToLong"})
            click(name);
        QCOMPARE(m_shell.entryChangedMarks, 4);
        QVERIFY(m_config.markEntrysForAddCover); // those wait for "Ok"
    }

    void untickingEveryTreeCategorySwitchesTheTreeOff()
    {
        auto* items = part<QListWidget>("InhaltTreeItems");
        for (int k = 0; k < items->count(); ++k)
            items->item(k)->setCheckState(Qt::Unchecked);
        click("Ok");
        // With all ten categories unticked, the stored string is ten "-" and the tree switch is
        // stored as 0, even though the tree box itself was never clicked.
        QCOMPARE(stored(QStringLiteral("ContaintsTree Items")), QVariant("----------"));
        QCOMPARE(stored(QStringLiteral("Show ContaintsTree")), QVariant(0));
    }

    // An emptied port: the German conversion message, the dialog stays
    // open, the record and the registry keep what they had.
    void emptiedPortWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("Port") << "Port";
        QTest::newRow("ProxyPort") << "ProxyPort";
    }

    void emptiedPortWritesNothing()
    {
        QFETCH(QString, field);
        // SecAsk is flipped so that its registry value would show up if anything were written
        // before the port check failed.
        click("SecAsk");
        part<QLineEdit>(field.toLatin1().constData())->clear();
        // This answers the conversion message box; the dialog still stays open afterwards.
        m_prompter.answer(Answer::Ok);
        click("Ok");
        QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("'' ist kein gültiger Integerwert")});
        QVERIFY(m_dialog->isVisible());
        // Defaults have security questions on, so a true value here shows the click never reached
        // the record.
        QVERIFY(m_config.securityQuestions);
        QCOMPARE(m_shell.applied, 0);
        QVERIFY(!stored(QStringLiteral("Security Questions")).isValid());
    }

    // "Rückgängig" asks first; on Yes the controls show the record again,
    // which already holds the font: fonts are not undone.
    void undoAsksAndKeepsTheFont()
    {
        QFont chosen(QStringLiteral("DejaVu Sans"), 14);
        // The next font prompt returns this font. Button1 sets slot 0 and Button3 sets slot 2, as
        // the checks below show.
        m_prompter.answerFont(chosen);
        click("Button1");
        QCOMPARE(m_config.fonts[0].name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(m_config.fonts[0].size, 14);
        QCOMPARE(part<QPushButton>("Button1")->font().family(), QStringLiteral("DejaVu Sans"));

        part<QLineEdit>("Host")->setText(QStringLiteral("anders.example"));
        // Answering No to the undo question leaves the edited host in place and keeps the Undo
        // button shown.
        m_prompter.answer(Answer::No);
        click("Undo");
        QCOMPARE(part<QLineEdit>("Host")->text(), QStringLiteral("anders.example"));
        QVERIFY(shown("Undo"));

        m_prompter.answer(Answer::Yes);
        click("Undo");
        QCOMPARE(m_prompter.asked().last().message.helpContext, 25007);
        // After Yes the controls are refilled from m_config, so the host shows the record's value
        // and Undo hides. The font chosen earlier is already in the record and stays.
        QCOMPARE(part<QLineEdit>("Host")->text(), m_config.host);
        QVERIFY(!shown("Undo"));
        QCOMPARE(m_config.fonts[0].name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(part<QPushButton>("Button1")->font().pointSize(), 14);

        // A cancelled font dialog changes nothing.
        m_prompter.answerFont(std::nullopt);
        click("Button3");
        QCOMPARE(m_config.fonts[2].name, QStringLiteral("MS Sans Serif"));
    }

    void undoWithoutSecurityQuestionsAsksNothing()
    {
        // The flag is changed after opening and still takes effect, so Undo reads it from the
        // record when clicked. With confirmations off, the controls are refilled without any
        // prompt.
        m_config.securityQuestions = false;
        part<QLineEdit>("Username")->setText(QStringLiteral("jemand"));
        click("Undo");
        QCOMPARE(part<QLineEdit>("Username")->text(), m_config.username);
        QVERIFY(m_prompter.asked().isEmpty());
    }

    // "Standard" puts the defaults into the record at once: they stay after
    // "Abbruch".
    void defaultsStayAfterCancel()
    {
        m_config.host = QStringLiteral("alt.example");
        m_config.longestGetout = 200;
        // Refills the controls from the changed record, so "Standard" has values to replace.
        m_dialog->DatenSetzen();
        m_prompter.answer(Answer::No);
        click("Default");
        QCOMPARE(m_config.host, QStringLiteral("alt.example"));

        m_prompter.answer(Answer::Yes);
        // After Yes the record gets the defaults at once, plus one entry-changed mark. Cancelling
        // afterwards does not take them back.
        click("Default");
        QCOMPARE(m_prompter.asked().last().message.helpContext, 25008);
        QCOMPARE(part<QLineEdit>("Host")->text(), QStringLiteral("192.168.0.10"));
        QCOMPARE(part<QSpinBox>("LongestGetOut")->value(), 30);
        QCOMPARE(m_shell.entryChangedMarks, 1);
        click("AdvGlowButton2");
        QCOMPARE(m_config.longestGetout, 30);
        QCOMPARE(m_config.host, QStringLiteral("192.168.0.10"));
    }

    // The buttons under the temp folder act on the temp folder, those under
    // the cover folder on the cover folder; a cancelled browser changes
    // nothing.
    void folderButtons()
    {
        const QString chosen = m_dir.path() + QStringLiteral("/arbeit");
        m_prompter.answerFolder(chosen);
        click("BrowseBtn");
        // A chosen folder gets a trailing slash. An empty answer stands for a cancelled browser
        // and leaves the field as it was.
        QCOMPARE(part<QLineEdit>("TempDir")->text(), chosen + QLatin1Char('/'));
        m_prompter.answerFolder(QString());
        click("BrowseBtn");
        QCOMPARE(part<QLineEdit>("TempDir")->text(), chosen + QLatin1Char('/'));
        // "DefaultTemp" puts defaultTempDirectory() back into the field.
        click("DefaultTemp");
        QCOMPARE(part<QLineEdit>("TempDir")->text(), defaultTempDirectory());

        const QString covers = m_dir.path() + QStringLiteral("/bilder/");
        m_prompter.answerFolder(covers);
        // "AdvGlowButton1" browses for the cover folder. On "Ok" both folders are written to their
        // own registry values.
        click("AdvGlowButton1");
        QCOMPARE(part<QLineEdit>("CoverDirectory")->text(), covers);
        click("Ok");
        QCOMPARE(stored(QStringLiteral("Download Directory")), QVariant(covers));
        QCOMPARE(stored(QStringLiteral("Temp Directory")), QVariant(defaultTempDirectory()));
    }

    void coverDefaultIsTheDefaultFolderAndIsMade()
    {
        // Moves the cover folder away from its default first, so the default button has something
        // to change.
        m_prompter.answerFolder(m_dir.path());
        click("AdvGlowButton1");
        // With the program folder removed, the check below passes only if "AdvGlowButton3" creates
        // the default cover folder again.
        QDir(programFolder()).removeRecursively();
        click("AdvGlowButton3");
        const QString folder = programFolder() + QStringLiteral("Heruntergeladene Cover/");
        QCOMPARE(part<QLineEdit>("CoverDirectory")->text(), folder);
        QVERIFY(QDir(folder).exists());
    }

    // Entering a column list marks the rows for a refresh.
    void enteringAColumnListMarksTheEntries()
    {
        // Focus changes need an active window. QTRY_COMPARE keeps the event loop running until the
        // focus event has marked the entries.
        QApplication::setActiveWindow(m_dialog.get());
        part<QListWidget>("View")->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(m_shell.entryChangedMarks, 1);
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
