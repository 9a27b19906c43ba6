#include "store/HeaderBlock.h"

#include "store/HeaderCipher.h"

#include "platform/GermanFormat.h"
#include "platform/Win1252.h"

#include <QStringList>

namespace store {

namespace {

// What a value becomes after a trip through Windows-1252, so lengths below
// count the characters actually stored.
QString storable(const QString& value)
{
    return platform::cp1252::toUnicode(platform::cp1252::fromUnicode(value));
}

QString joinProperties(const Propertys& p)
{
    return QLatin1String("RW@") + p.RwPasswort + QLatin1Char('@') + QLatin1String("RO@") + p.RoPasswort
           + QLatin1Char('@') + QLatin1String("D@") + p.CDate + QLatin1Char('@') + QLatin1String("LV@")
           + p.LoadVersion + QLatin1Char('@') + QLatin1String("T@") + p.CTime + QLatin1Char('@')
           + QLatin1String("U@") + p.Author + QLatin1Char('@') + QLatin1String("AP@") + p.Version
           + QLatin1Char('@');
}

// Long enough for any version, date or time text the program writes.
constexpr int MaxShortValueLength = 32;

} // namespace

QString buildPropertyText(const Propertys& props)
{
    Propertys p;
    p.RwPasswort = storable(props.RwPasswort).left(MaxPasswordLength);
    p.RoPasswort = storable(props.RoPasswort).left(MaxPasswordLength);
    p.CDate = storable(props.CDate);
    p.LoadVersion = storable(props.LoadVersion);
    p.CTime = storable(props.CTime);
    p.Author = storable(props.Author);
    p.Version = storable(props.Version);

    QString text = joinProperties(p);
    if (text.size() <= MaxPropertyTextLength)
        return text;

    // The author is the one value a user can make arbitrarily long.
    const qsizetype excess = text.size() - MaxPropertyTextLength;
    p.Author.chop(qMin(excess, p.Author.size()));
    text = joinProperties(p);
    if (text.size() <= MaxPropertyTextLength)
        return text;

    // Only values taken over from a damaged header can get here.
    for (QString* value : {&p.CDate, &p.LoadVersion, &p.CTime, &p.Version})
        value->truncate(MaxShortValueLength);
    return joinProperties(p);
}

void applyPropertyText(const QString& text, Propertys& props)
{
    struct Target {
        QLatin1String tag;
        QString* field;
        bool password;
        bool seen = false;
    };
    Target targets[] = {
        {QLatin1String("RW"), &props.RwPasswort, true},   {QLatin1String("AP"), &props.Version, false},
        {QLatin1String("LV"), &props.LoadVersion, false}, {QLatin1String("RO"), &props.RoPasswort, true},
        {QLatin1String("U"), &props.Author, false},       {QLatin1String("D"), &props.CDate, false},
        {QLatin1String("T"), &props.CTime, false},
    };

    // A tag is a whole piece followed by an "@", and the piece after it is
    // its value. Any other piece is skipped, so an "@" inside a value written
    // by another program, or junk before the first tag, cannot push the later
    // tags out of step and lose the read-only password.
    const QStringList pieces = text.split(QLatin1Char('@'));
    qsizetype i = 0;
    while (i + 1 < pieces.size()) {
        Target* match = nullptr;
        for (Target& target : targets)
            if (pieces[i] == target.tag)
                match = &target;
        if (!match) {
            ++i;
            continue;
        }
        if (!match->seen) {
            match->seen = true;
            const QString& value = pieces[i + 1];
            *match->field = match->password ? value.left(MaxPasswordLength) : value;
        }
        i += 2;
    }
}

int usablePropBlockLength(qint32 propBlockLen)
{
    return qBound(0, propBlockLen, PropBlockSize);
}

QString decodePropertyText(const FilmRecord& header)
{
    const QByteArray block = header.PropBlock.left(usablePropBlockLength(header.PropBlockLen));
    return platform::cp1252::toUnicode(DecodeAndDecrypt(block, HeaderKey));
}

void ReadHeaderBlock(const FilmRecord& header, Propertys& props)
{
    applyPropertyText(decodePropertyText(header), props);
}

void WriteHeaderBlock(FilmRecord& record, const Propertys& props)
{
    const QByteArray plain = platform::cp1252::fromUnicode(buildPropertyText(props));
    record.PropBlock = EncryptAndEncode(plain, HeaderKey);
    record.PropBlockLen = static_cast<qint32>(record.PropBlock.size());
    record.Nr = HeaderNr;
    record.Name = QLatin1String("Interner Eintrag.LV@") + props.LoadVersion + QLatin1Char('@');
    record.InUse = false;
}

bool isStorablePropertyValue(const QString& value)
{
    for (QChar c : value)
        if (c == QLatin1Char('@') || !platform::cp1252::canEncode(c))
            return false;
    return true;
}

void applyNoHeaderDefaults(Propertys& props, const QString& programVersion, const QDateTime& now)
{
    props.Author = QStringLiteral("Unbekannt");
    props.RwPasswort.clear();
    props.RoPasswort.clear();
    props.CDate = platform::german::shortDate(now.date());
    props.CTime = platform::german::longTime(now.time());
    props.LoadVersion = programVersion;
}

} // namespace store
