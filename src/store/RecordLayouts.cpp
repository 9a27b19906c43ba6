/*
 * Describes the three old record layouts as tables of text-length bytes and boolean bytes. It
 * checks a raw record against one of them, or against the current layout's validateRecord for
 * layout 0. That check, run on a file's first bytes, tells which layouts the file could be in. A
 * layout qualifies only when its first record fits within the bytes given and shows no fault, so a
 * file is recognised by structure alone.
 */
#include "store/RecordLayouts.h"

#include "store/VersionProbe.h"

namespace store {

namespace {

// The offset is that of the text's length byte, the only byte the check reads. The capacity is how
// many characters fit.
struct LayoutText {
    const char* name;
    int offset;
    int capacity;
};

struct LayoutBool {
    const char* name;
    int offset;
};

struct OldLayout {
    QList<LayoutText> texts;
    QList<LayoutBool> booleans;
};

QList<LayoutText> actorsAt(int offset)
{
    static const char* const names[ActorSlots] = {"Darsteller1", "Darsteller2", "Darsteller3", "Darsteller4",
                                                  "Darsteller5", "Darsteller6", "Darsteller7", "Darsteller8"};
    QList<LayoutText> actors;
    for (int k = 0; k < ActorSlots; ++k)
        actors.append({names[k], offset + 36 * k, 35});
    return actors;
}

// Layouts 2 and 3 share every field up to the source text; layout 3 adds the
// description file name at its end. Layout 1 lacks the sound flags, year,
// actors, director, running time, cover name and age rating.
const OldLayout& oldLayout(int layout)
{
    static const OldLayout layout1 = {
        {{"Name", 24, 255},
         {"Genre", 284, 255},
         {"GetOutTo", 541, 255},
         {"Format", 6072, 255},
         {"ErrorDesc", 6328, 255},
         {"Reserve", 6593, 20},
         {"Herkunft", 6614, 80},
         {"Quelle", 6695, 255}},
        {{"GetOut", 540}, {"InUse", 6592}},
    };
    static const OldLayout layout2 = [] {
        OldLayout l;
        l.texts = {{"Name", 24, 255}, {"Genre", 284, 255}, {"GetOutTo", 541, 255}, {"Format", 6072, 255}};
        l.texts += actorsAt(6336);
        l.texts +=
            QList<LayoutText>{{"Regisseur", 6624, 51}, {"Imagename", 6680, 27}, {"ErrorDesc", 6712, 255},
                              {"Reserve", 6977, 20},   {"Herkunft", 6998, 80},  {"Quelle", 7079, 255}};
        l.booleans = {{"GetOut", 540}, {"Stereo", 6328},    {"Dolby", 6329},
                      {"Audio", 6330}, {"Subtitles", 6331}, {"InUse", 6976}};
        return l;
    }();
    static const OldLayout layout3 = [] {
        // Starts from a copy of layout2, so the shared offsets are written only once.
        OldLayout l = layout2;
        l.texts.append({"DescFile", 7335, 32});
        return l;
    }();
    switch (layout) {
    case 1:
        return layout1;
    case 2:
        return layout2;
    // Every number other than 1 and 2 gives layout 3. validateRecordInLayout handles 0 before it
    // gets here.
    default:
        return layout3;
    }
}

} // namespace

QList<RecordFault> validateRecordInLayout(int layout, const char* record)
{
    if (layout == CurrentLayout)
        return validateRecord(record);
    QList<RecordFault> faults;
    const OldLayout& fields = oldLayout(layout);
    for (const LayoutText& text : fields.texts) {
        // The length byte is read unsigned, so its range is 0 to 255. For example, 40 in Reserve
        // (capacity 20) is a fault.
        const int length = static_cast<unsigned char>(record[text.offset]);
        if (length > text.capacity)
            faults.append({RecordFault::TextTooLong, QString::fromLatin1(text.name), length, text.capacity});
    }
    for (const LayoutBool& flag : fields.booleans) {
        const int value = static_cast<unsigned char>(record[flag.offset]);
        // Only bytes above 1 are faults, so 0 and 1 both pass.
        if (value > 1)
            faults.append({RecordFault::BadBoolean, QString::fromLatin1(flag.name), value, 1});
    }
    return faults;
}

QList<int> layoutsOfFirstRecord(QByteArrayView head)
{
    QList<int> layouts;
    for (int layout = CurrentLayout; layout <= 3; ++layout) {
        // A layout whose record does not fit in head is skipped, not failed. A short head can
        // therefore match only the smaller layouts.
        if (head.size() >= oldLayoutRecordSize(layout)
            && validateRecordInLayout(layout, head.data()).isEmpty())
            layouts.append(layout);
    }
    return layouts;
}

bool isDatabaseFile(QByteArrayView head)
{
    // An empty head is accepted without any check.
    return head.isEmpty() || !layoutsOfFirstRecord(head).isEmpty();
}

} // namespace store
