/*
 * Converts a film database file from one of three old record layouts into the current record
 * layout, and can also write a current record back in an old layout. The LayoutMap tables list
 * where each carried field lies on both sides; ConvertDatabase reads old records strictly in order
 * with RecordReader, builds each new record from a zeroed buffer using those tables, and writes
 * batches through an AtomicFileWriter on the same path. For layouts 1 and 2, inline descriptions
 * become RTF files named by DescriptionNames, staged and moved into the image folder just before
 * the output commits. Header records (Nr equal to HeaderNr) carry a property block in the
 * description area instead; scanOldHeaders reads those blocks from an old file, and
 * encodeOldRecord reverses the mapping.
 */
#include "store/Conversion.h"

#include "store/HeaderScan.h"
#include "store/RecordLayouts.h"
#include "store/WorkingCopy.h"
#include "store/VersionProbe.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/OleDate.h"
#include "platform/Paths.h"
#include "platform/Win1252.h"
#include "richtext/RtfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

using platform::FileError;

namespace {

// Where the old layouts keep what the conversion carries, and where it goes
// in the current record. Numbers and date-times are copied byte for byte;
// texts keep their bytes and are cut to the new capacity.
struct Copy {
    int from;
    int to;
    int bytes;
};
// A text is stored as one length byte at its offset followed by its characters; the capacities
// bound that length on the old and the new side.
struct TextCopy {
    int from;
    int fromCapacity;
    int to;
    int toCapacity;
};
// ConvertDatabase applies the plain copies before the texts, and encodeOldRecord walks the same
// tables from `to` back to `from`.
struct LayoutMap {
    QList<Copy> copies;
    QList<TextCopy> texts;
};

// The current record (offsets of FilmRecord).
constexpr int NewOnlineAbgleich = 0;
constexpr int NewName = 32;
constexpr int NewNr = 288;
// A header record's property block goes here, and its 4-byte length goes to NewPropBlockLen,
// instead of a description.
constexpr int NewPropBlock = 608;
constexpr int NewPropBlockLen = 1008;
constexpr int NewJahr = 1052;
constexpr int NewDescFile = 1800;

// Both old layouts keep the description (or a header's property block) and
// its length at the same places.
constexpr int OldNr = 280;
constexpr int OldDescription = 1064;
constexpr int OldDescriptionCapacity = 5000;
constexpr int OldDescriptionLength = 6064;
// Layout 1 has no year field, so every converted layout-1 record gets this year.
constexpr int Layout1Year = 1981;

// Layouts 1 and 2 get their own tables; any other number, 3 included, gets layout3.
const LayoutMap& layoutMap(int layout)
{
    // Fields every old layout has at the same place.
    static const QList<Copy> common = {
        {0, 8, 8}, // LastView
        {8, 16, 4}, // TotalView
        {16, 24, 8}, // LastEdit
        {280, 288, 4}, // Nr
        {540, 343, 1}, // GetOut
        {800, 600, 8}, // GetOutAt
        {6068, 1012, 4}, // ErrorCount
    };
    static const QList<TextCopy> commonTexts = {
        {24, 255, 32, 255}, // Name
        {284, 255, 292, 50}, // Genre
        {541, 255, 344, 255}, // GetOutTo
        {6072, 255, 1016, 30}, // Format
    };
    // Layout 1's tail fields sit 384 bytes before layout 2's (6584 against 6968, 6328 against
    // 6712) but go to the same places in the current record.
    static const LayoutMap layout1 = [] {
        LayoutMap m{common, commonTexts};
        m.copies += QList<Copy>{{6584, 1688, 4}, {6588, 1692, 4}, {6592, 1696, 1}};
        m.texts += QList<TextCopy>{
            {6328, 255, 1432, 255}, {6593, 20, 1697, 20}, {6614, 80, 1718, 40}, {6695, 255, 1759, 40}};
        return m;
    }();
    static const LayoutMap layout2 = [] {
        LayoutMap m{common, commonTexts};
        m.copies += QList<Copy>{{6328, 1048, 4}, // Stereo, Dolby, Audio, Subtitles
                                {6332, 1052, 4}, // Jahr
                                {6676, 1396, 4}, // Filmlaenge
                                {6708, 1428, 4}, // Fsk
                                {6968, 1688, 4}, {6972, 1692, 4}, {6976, 1696, 1}};
        // Each actor slot is 36 bytes on both sides; slot 2, for example, goes from 6336 + 72 =
        // 6408 to 1056 + 72 = 1128.
        for (int k = 0; k < ActorSlots; ++k)
            m.texts.append({6336 + 36 * k, 35, 1056 + 36 * k, 35});
        m.texts += QList<TextCopy>{{6624, 51, 1344, 50}, {6680, 27, 1400, 24}, {6712, 255, 1432, 255},
                                   {6977, 20, 1697, 20}, {6998, 80, 1718, 40}, {7079, 255, 1759, 40}};
        return m;
    }();
    // The old 32-character description file name is cut to 28. It is also why ConvertDatabase
    // writes no inline descriptions for layout 3.
    static const LayoutMap layout3 = [] {
        LayoutMap m = layout2;
        m.texts.append({7335, 32, NewDescFile, 28});
        return m;
    }();
    switch (layout) {
    case 1:
        return layout1;
    case 2:
        return layout2;
    default:
        return layout3;
    }
}

// memcpy lets the 4 bytes be read at any offset, aligned or not.
qint32 readInt(const char* at)
{
    qint32 value;
    std::memcpy(&value, at, sizeof value); // little-endian on every target we build for
    return value;
}

void writeInt(char* at, qint32 value)
{
    std::memcpy(at, &value, sizeof value);
}

// The text is cut to the capacity: 300 bytes with capacity 255 store a length of 255 and the first
// 255 bytes.
void writeText(char* record, int offset, int capacity, const QByteArray& bytes)
{
    const int length = int(qMin<qsizetype>(bytes.size(), capacity));
    record[offset] = char(length);
    std::memcpy(record + offset + 1, bytes.constData(), length);
}

// The copied length is the smallest of the stored length, the old capacity and the new capacity. A
// Genre stored with length 80 (old capacity 255, new capacity 50) copies 50 bytes. The length byte
// is read as unsigned, so lengths from 128 to 255 stay positive.
void copyText(const char* old, char* record, const TextCopy& text)
{
    const int stored = static_cast<unsigned char>(old[text.from]);
    const int length = qMin(qMin(stored, text.fromCapacity), text.toCapacity);
    record[text.to] = char(length);
    std::memcpy(record + text.to + 1, old + text.from + 1, length);
}

// The inline description of an old record: as many characters as its
// length says (at most the 5000 there are; none for 0 or less).
QString inlineDescription(const char* old)
{
    // A stored length of 6000 reads only the 5000 bytes the field holds.
    const qint32 length = readInt(old + OldDescriptionLength);
    if (length <= 0)
        return QString();
    return platform::cp1252::toUnicode(
        QByteArrayView(old + OldDescription, qMin(length, OldDescriptionCapacity)));
}

// Reads a file strictly in sequence, in blocks of whole records.
class RecordReader {
public:
    // The open is retried while it is interrupted, and any other failure throws FileError. The
    // buffer holds 256 records.
    RecordReader(const QString& path, int recordSize)
        : m_path(path)
        , m_recordSize(recordSize)
    {
        do {
            m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            throw FileError::fromErrno(path);
        m_buffer.resize(qsizetype(recordSize) * RecordsPerBlock);
    }
    ~RecordReader() { ::close(m_fd); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The next whole record, or nullptr at the end; a partial record at the
    // end counts in trailingBytes().
    const char* next()
    {
        // When less than a whole record is left, those leftover bytes move to the buffer's front
        // before refilling. With records of 100 bytes, 25600 filled and the position at 25550, 50
        // bytes move and reading continues behind them.
        if (m_at + m_recordSize > m_filled) {
            const qsizetype rest = m_filled - m_at;
            std::memmove(m_buffer.data(), m_buffer.constData() + m_at, rest);
            m_filled = rest;
            m_at = 0;
            fill();
            // fill returns short only at end of file, so fewer bytes than a record here means the
            // file ended inside a record.
            if (m_filled < m_recordSize) {
                m_trailing = m_filled;
                return nullptr;
            }
        }
        const char* record = m_buffer.constData() + m_at;
        m_at += m_recordSize;
        return record;
    }
    qint64 trailingBytes() const { return m_trailing; }

private:
    static constexpr qsizetype RecordsPerBlock = 256;

    // Reads until the buffer is full or read returns 0. Interrupted reads are retried; other
    // errors throw.
    void fill()
    {
        while (m_filled < m_buffer.size()) {
            const ssize_t got = ::read(m_fd, m_buffer.data() + m_filled, m_buffer.size() - m_filled);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno(m_path);
            }
            if (got == 0)
                return;
            m_filled += got;
        }
    }

    QString m_path;
    int m_recordSize;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qsizetype m_filled = 0;
    qint64 m_trailing = 0;
};

// A failing stat throws FileError for the path.
qint64 fileSizeOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw FileError::fromErrno(path);
    return info.st_size;
}

// Names of new descriptions: date and time digits and four random ones,
// unique among the image folder's files and the names given out so far.
// Thousands of descriptions converted within one second would use up the
// second's 9000 names; then the next second's digits are taken.
class DescriptionNames {
public:
    // m_present is the image folder's file list, taken when the object is built.
    DescriptionNames(const QString& imageFolder, QDateTime now, RandomSource random)
        : m_present(imageFolder)
        , m_now(std::move(now))
        , m_random(std::move(random))
    {
    }

    // Each second's 14-digit stamp gets 200 draws. Draws below 1000 are skipped so the number has
    // four digits, and names already given out or present in the folder are rejected; then the
    // clock moves one second on. A name is 14 + 4 + 4 = 22 characters, within the 28 the record
    // keeps.
    QString next()
    {
        for (;;) {
            const QString stamp = dateTimeDigits(m_now);
            for (int draw = 0; draw < DrawsPerSecond; ++draw) {
                const int number = m_random(10000);
                if (number < 1000 || number > 9999)
                    continue;
                const QString name = stamp + QString::number(number) + QStringLiteral(".rtf");
                if (!m_taken.contains(name) && !m_present.contains(name)) {
                    m_taken.insert(name);
                    return name;
                }
            }
            m_now = m_now.addSecs(1);
        }
    }

private:
    static constexpr int DrawsPerSecond = 200;

    static QString dateTimeDigits(const QDateTime& when)
    {
        return when.toString(QStringLiteral("ddMMyyyyhhmmss"));
    }

    FolderSnapshot m_present;
    QSet<QString> m_taken;
    QDateTime m_now;
    RandomSource m_random;
};

} // namespace

// Returns 0 when the version names no old layout. With a non-empty head, a file whose first record
// does not fit the named layout but does fit the current one is taken as already converted, and 0
// is returned.
int conversionLayout(const QString& fileVersion, QByteArrayView head)
{
    const int layout = oldLayoutOf(fileVersion);
    if (layout == 0 || head.isEmpty())
        return layout;
    const QList<int> fits = layoutsOfFirstRecord(head);
    return !fits.contains(layout) && fits.contains(CurrentLayout) ? 0 : layout;
}

// The test ignores case: any text containing "KEINE" or "BESCHREIBUNG" anywhere counts as no
// description.
bool hasDescription(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QString upper = text.toUpper();
    return !upper.contains(QLatin1String("KEINE")) && !upper.contains(QLatin1String("BESCHREIBUNG"));
}

// For example, "a\r\nb\n" splits into "a", "b" and "", drops the final empty line and gives two
// blocks. Empty text gives one empty block.
void descriptionDocument(const QString& text, QTextDocument& document)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    document.clear();
    QTextCursor cursor(&document);
    // A memo shows no line after a final line break, so none is added.
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines.at(i));
    }
}

// An empty array means the text counts as no description.
QByteArray ExportDescription(const QString& text)
{
    if (!hasDescription(text))
        return QByteArray();
    QTextDocument document;
    descriptionDocument(text, document);
    return richtext::writeRtf(document);
}

ConversionResult ConvertDatabase(const QString& path, const ConversionOptions& options)
{
    ConversionResult result;
    // Only the file's first LongestRecordSize bytes, read through a read-only working copy, decide
    // the layout.
    result.layout = conversionLayout(
        options.fileVersion, WorkingCopy(path, WorkingCopy::Mode::ReadOnly).readHead(LongestRecordSize));
    if (result.layout == 0)
        return result;

    const int oldSize = oldLayoutRecordSize(result.layout);
    const LayoutMap& map = layoutMap(result.layout);
    const bool inlineDescriptions = result.layout != 3;
    // Only whole records are counted; a partial record at the end is reported in bytesNotRead.
    const qint64 total = fileSizeOf(path) / oldSize;
    // Every converted record gets the conversion time, as an OLE date, at offset 0.
    const double onlineMatch = platform::toOleDate(options.now);
    const QByteArray headerName = platform::cp1252::fromUnicode(QLatin1String("Interner Eintrag.AP@")
                                                                + options.loadVersion + QLatin1Char('@'));

    RecordReader in(path, oldSize);
    // The working copy is scratch: no fsync; it keeps its mode (0600).
    platform::AtomicFileWriter out(path, platform::AtomicFileWriter::Options{false, 0, true});

    std::optional<platform::StagingFolder> staging;
    std::optional<DescriptionNames> names;
    if (inlineDescriptions) {
        platform::makeFolder(options.imageFolder);
        names.emplace(options.imageFolder, options.now, options.random ? options.random : systemRandom());
    }

    ProgressThrottle throttle(options.display.progress);
    throttle.fire(0, total);
    QElapsedTimer shown;
    QByteArray pending;
    pending.reserve(qsizetype(RecordSize) * 1024);
    char record[RecordSize];
    while (const char* old = in.next()) {
        // Zeroing leaves each field the old layout lacks at zero.
        std::memset(record, 0, RecordSize);
        std::memcpy(record + NewOnlineAbgleich, &onlineMatch, sizeof onlineMatch);
        for (const Copy& c : map.copies)
            std::memcpy(record + c.to, old + c.from, c.bytes);
        for (const TextCopy& t : map.texts)
            copyText(old, record, t);
        if (result.layout == 1)
            writeInt(record + NewJahr, Layout1Year);

        // Header records get their property block and a fixed internal name, and never a
        // description file.
        if (readInt(old + OldNr) == HeaderNr) {
            // The property block has the same form in every layout.
            std::memcpy(record + NewPropBlock, old + OldDescription, PropBlockSize);
            std::memcpy(record + NewPropBlockLen, old + OldDescriptionLength, 4);
            writeText(record, NewName, 255, headerName);
        } else if (inlineDescriptions) {
            const QString text = inlineDescription(old);
            if (hasDescription(text)) {
                QTextDocument document;
                descriptionDocument(text, document);
                const QString name = names->next();
                // The staging folder is created on the first description only, so a conversion
                // without any creates none.
                if (!staging)
                    staging.emplace(options.imageFolder);
                staging->writeFile(name, richtext::writeRtf(document));
                result.descriptionFiles.append(name);
                writeText(record, NewDescFile, 28, platform::cp1252::fromUnicode(name));
                // The description display is called at most once per 50 ms.
                if (options.display.description && (!shown.isValid() || shown.hasExpired(50))) {
                    shown.start();
                    options.display.description(text, document);
                }
            }
        }
        pending.append(record, RecordSize);
        if (pending.size() >= qsizetype(RecordSize) * 1024) {
            out.write(pending);
            pending.clear();
        }
        ++result.records;
        throttle.tick(result.records, total);
    }
    // This writes the last partial batch, which may be empty.
    out.write(pending);
    result.bytesNotRead = in.trailingBytes();
    // Description files move into the image folder before the output commits. If either step
    // throws, each recorded file name is removed from the image folder and the exception goes on.
    try {
        if (staging)
            staging->moveInto();
        out.commit();
    } catch (...) {
        for (const QString& name : std::as_const(result.descriptionFiles))
            QFile::remove(options.imageFolder + name);
        throw;
    }
    throttle.fire(total, total);
    return result;
}

// Layouts outside 1 to 3 return the scan empty, with `found` false. Header records whose in-use
// byte (6592 or 6976, by layout) is not zero are skipped, and each header that passes is read into
// the same props after the passwords are cleared.
OldHeaderScan scanOldHeaders(const QString& path, int layout)
{
    OldHeaderScan scan;
    if (layout < 1 || layout > 3)
        return scan;
    const int inUseAt = layout == 1 ? 6592 : 6976;
    RecordReader in(path, oldLayoutRecordSize(layout));
    scan.props.RwPasswort.clear();
    scan.props.RoPasswort.clear();
    while (const char* old = in.next()) {
        if (readInt(old + OldNr) != HeaderNr || old[inUseAt] != 0)
            continue;
        FilmRecord header;
        header.PropBlock = QByteArray(old + OldDescription, PropBlockSize);
        header.PropBlockLen = readInt(old + OldDescriptionLength);
        ReadHeaderBlock(header, scan.props);
        scan.found = true;
    }
    return scan;
}

// The record is first encoded in the current layout, and its bytes are then carried back field by
// field; text lengths come from the current record's length bytes.
QByteArray encodeOldRecord(int layout, const FilmRecord& film, const QString& description)
{
    const int size = oldLayoutRecordSize(layout);
    QByteArray bytes(size, '\0');
    char* old = bytes.data();
    // The current record's bytes, carried the other way round.
    const QByteArray current = encodeRecord(film);
    const LayoutMap& map = layoutMap(layout);
    for (const Copy& c : map.copies)
        std::memcpy(old + c.from, current.constData() + c.to, c.bytes);
    for (const TextCopy& t : map.texts) {
        const int length = static_cast<unsigned char>(current[t.to]);
        old[t.from] = char(length);
        std::memcpy(old + t.from + 1, current.constData() + t.to + 1, length);
    }
    // A header's property block and its length go back into the description area. Layouts 1 and 2
    // get the description inline, cut to 5000 bytes after cp1252 encoding; layout 3 gets none
    // inline.
    if (film.Nr == HeaderNr) {
        std::memcpy(old + OldDescription, current.constData() + NewPropBlock, PropBlockSize);
        std::memcpy(old + OldDescriptionLength, current.constData() + NewPropBlockLen, 4);
    } else if (layout != 3) {
        const QByteArray text = platform::cp1252::fromUnicode(description).left(OldDescriptionCapacity);
        std::memcpy(old + OldDescription, text.constData(), text.size());
        writeInt(old + OldDescriptionLength, qint32(text.size()));
    }
    return bytes;
}

} // namespace store
