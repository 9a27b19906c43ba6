/*
 * Checks how a numbered font slot in ConfigT becomes a QFont and a colour, and back again.
 * ApplyFont reads a slot into a font and colour, TakeFont writes a chosen font and colour into a
 * slot, and colorFromRegistryValue turns a stored 32-bit value into a QColor. Each test builds its
 * own record from DefaultSettings in a temporary program folder. One test also round-trips the
 * record through WriteSettings and ReadSettings to show which slot fields survive a restart.
 */
#include "settings/FontSlots.h"
#include "settings/SettingsStore.h"

#include "platform/Registry.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the running application's palette, so the expected colours follow the theme the test runs
// under instead of fixed RGB values.
QColor paletteColor(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return QGuiApplication::palette().color(group, role);
}

} // namespace

class TestFontSlots : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns a fresh default record on each call; the program folder lies under m_dir, which
    // initTestCase checks is valid before any test runs.
    ConfigT defaults() const
    {
        ConfigT config{};
        DefaultSettings(config, m_dir.path() + QStringLiteral("/programm/"));
        return config;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void defaultSlotGivesTheClassicDialogFont()
    {
        QFont font;
        // The font starts out bold to show that applying slot 0 resets the style rather than
        // keeping what the caller passed in.
        font.setBold(true);
        QColor color;
        ApplyFont(defaults(), 0, font, color);

        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(font.pointSize(), 8);
        QVERIFY(!font.bold());
        QVERIFY(!font.fixedPitch());
        QCOMPARE(color, paletteColor(QPalette::WindowText));
    }

    void sizeWinsOverHeightAndStyleIsApplied()
    {
        ConfigT config = defaults();
        FontSlot& slot = config.fonts[2];
        // Both a negative pixel height and a point size are set; the checks below expect the point
        // size to win and the pixel size to stay unset (-1).
        slot.height = -40;
        slot.size = 10;
        slot.pitch = FontSlot::PitchFixed;
        slot.style = {true, true, true, true};

        QFont font;
        QColor color;
        ApplyFont(config, 2, font, color);
        QCOMPARE(font.pointSize(), 10);
        QCOMPARE(font.pixelSize(), -1);
        QVERIFY(font.fixedPitch());
        QVERIFY(font.bold() && font.italic() && font.underline() && font.strikeOut());
    }

    // clang-format off
    void storedColours_data()
    {
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<QColor>("expected");
        // The low byte holds red and the third byte holds blue: 0x0A = 10 red, 0x14 = 20 green,
        // 0x1E = 30 blue.
        QTest::newRow("rgb is stored as bgr") << qint32(0x001E140A) << QColor(10, 20, 30);
        // These rows pair stored values with the palette role named in each row. The last row
        // shows a value not listed elsewhere falling back to the active Text colour.
        QTest::newRow("window text") << qint32(-16777208) << paletteColor(QPalette::WindowText);
        QTest::newRow("highlight") << qint32(0xFF00000D) << paletteColor(QPalette::Highlight);
        QTest::newRow("grey text") << qint32(0xFF000011) << paletteColor(QPalette::Text, QPalette::Disabled);
        QTest::newRow("unknown system colour") << qint32(0xFF000063) << paletteColor(QPalette::Text);
    }
    // clang-format on

    void storedColours()
    {
        QFETCH(qint32, stored);
        QFETCH(QColor, expected);
        QCOMPARE(colorFromRegistryValue(stored), expected);
    }

    // clang-format off
    void takenColours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("rgb") << QColor(10, 20, 30) << qint32(0x001E140A);
        QTest::newRow("white") << QColor(Qt::white) << qint32(0x00FFFFFF);
        // A colour equal to the palette's window text is stored as the same value the
        // stored-colour test reads back as window text, not as its RGB.
        QTest::newRow("window text of the palette") << paletteColor(QPalette::WindowText) << qint32(-16777208);
    }
    // clang-format on

    void takenColours()
    {
        QFETCH(QColor, color);
        QFETCH(qint32, expected);
        ConfigT config = defaults();
        TakeFont(config, 1, QFont(), color);
        QCOMPARE(config.fonts[1].color, expected);
    }

    // clang-format off
    void takeFontFillsTheSlot_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<qint32>("size");
        QTest::addColumn<QString>("name");

        // The expected values agree with 96 pixels per inch: 11 pt gives about 14.7 px and is
        // stored as -15, 16 px gives 12 pt, and 8 pt gives about 10.7 px and is stored as -11.
        QFont points(QStringLiteral("DejaVu Sans"), 11);
        QTest::newRow("points") << points << -15 << 11 << "DejaVu Sans";
        QFont pixels(QStringLiteral("DejaVu Sans"));
        pixels.setPixelSize(16);
        QTest::newRow("pixels") << pixels << -16 << 12 << "DejaVu Sans";
        // A 250-character family name is expected back cut to its first 200 characters.
        QFont longName(QString(250, QLatin1Char('f')), 8);
        QTest::newRow("long face name") << longName << -11 << 8 << QString(200, QLatin1Char('f'));
    }
    // clang-format on

    void takeFontFillsTheSlot()
    {
        QFETCH(QFont, font);
        QFETCH(qint32, height);
        QFETCH(qint32, size);
        QFETCH(QString, name);

        // This starts from a zeroed record, so every checked field must come from TakeFont itself.
        ConfigT config{};
        TakeFont(config, 0, font, QColor(1, 2, 3));
        const FontSlot& slot = config.fonts[0];
        QCOMPARE(slot.charset, FontSlot::DefaultCharset);
        // QColor(1, 2, 3) is stored byte-reversed: red 1 in the low byte, blue 3 in the third
        // byte.
        QCOMPARE(slot.color, qint32(0x00030201));
        QCOMPARE(slot.height, height);
        QCOMPARE(slot.size, size);
        QCOMPARE(slot.name, name);
    }

    void styleAndPitchLastOnlyUntilTheNextStart()
    {
        QFont chosen(QStringLiteral("DejaVu Sans Mono"), 12);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setFixedPitch(true);
        ConfigT config = defaults();
        TakeFont(config, 2, chosen, QColor(200, 0, 0));

        QFont font;
        QColor color;
        ApplyFont(config, 2, font, color);
        QVERIFY(font.bold() && font.italic() && font.fixedPitch());

        // The reloaded slot keeps family, size and colour but loses bold, italic and fixed pitch,
        // as the checks below confirm.
        WriteSettings(config);
        ConfigT nextStart{};
        ReadSettings(nextStart);
        QFont reloaded;
        QColor reloadedColor;
        ApplyFont(nextStart, 2, reloaded, reloadedColor);
        QCOMPARE(reloaded.family(), chosen.family());
        QCOMPARE(reloaded.pointSize(), 12);
        QCOMPARE(reloadedColor, QColor(200, 0, 0));
        QVERIFY(!reloaded.bold() && !reloaded.italic() && !reloaded.fixedPitch());
    }

    void slotOutsideTheRangeChangesNothing()
    {
        ConfigT config = defaults();
        const ConfigT before = config;
        QFont font(QStringLiteral("DejaVu Sans"), 14);
        QColor color(Qt::red);
        // Slot 3 and slot -1 lie outside the slots used above (0 to 2). Both calls must leave the
        // font, the colour and the record as they were.
        ApplyFont(config, 3, font, color);
        TakeFont(config, -1, font, color);
        QCOMPARE(font.pointSize(), 14);
        QCOMPARE(color, QColor(Qt::red));
        QVERIFY(config == before);
    }
};

QTEST_MAIN(TestFontSlots)
#include "tst_fontslots.moc"
