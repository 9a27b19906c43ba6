// libFuzzer entry: the input is a database file.
#include "store/DatabaseCheck.h"
#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/HeaderCipher.h"
#include "store/HeaderScan.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// A per-process path, built once, so fuzzing workers that run in parallel never share the scratch
// file.
QString scratchFile()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_store-%1.fmz").arg(::getpid());
    return path;
}

void readRecords(const QByteArray& bytes)
{
    // Visits every whole RecordSize slice; a trailing partial slice is skipped.
    for (qsizetype at = 0; at + store::RecordSize <= bytes.size(); at += store::RecordSize) {
        const char* record = bytes.constData() + at;
        // The first decode and encode may normalize the bytes. A second round trip must reproduce
        // the first one exactly.
        const QByteArray once = store::encodeRecord(store::decodeRecord(record));
        if (store::encodeRecord(store::decodeRecord(once.constData())) != once)
            std::abort(); // the codec must be stable on anything it has read
        store::validateRecord(record);
        // Header records also go through the header checks and the property reader. The property
        // text they produce must stay within MaxPropertyTextLength.
        if (store::kindOf(record) == store::RecordKind::Header) {
            store::headerBlockFault(record);
            store::Propertys props;
            store::ReadHeaderBlock(store::decodeRecord(record), props);
            if (store::buildPropertyText(props).size() > store::MaxPropertyTextLength)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readRecords(bytes);
    // The first 400 bytes go through the header decryption directly, without a file.
    store::DecodeAndDecrypt(bytes.left(400), store::HeaderKey);

    QFile::remove(scratchFile()); // no truncate-and-rewrite flush on ext4
    QFile file(scratchFile());
    // If the scratch file cannot be written, the file-level checks are skipped for this input.
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(bytes);
    file.close();
    // The file-based readers may reject an input only with an EndOfFile FileError; any other
    // FileError code aborts the run as a finding.
    try {
        store::FileVersionOfDatabase(scratchFile());
        store::checkDatabase(scratchFile());
        store::scanHeaders(store::WorkingCopy(scratchFile(), store::WorkingCopy::Mode::ReadOnly),
                           store::Propertys());
    } catch (const platform::FileError& e) {
        if (e.code() != platform::FileError::EndOfFile)
            std::abort();
    }
    return 0;
}
