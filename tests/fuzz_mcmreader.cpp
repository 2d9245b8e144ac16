#include "charset.h"
#include "mcmfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

// Any input must read without fault, and what is written from the result must
// be a full-size file that reads back to the very same set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                               static_cast<qsizetype>(size));
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    // A buffer's reads never fail.
    const std::optional<CharSet> read = McmFile::read(&in);
    if (!read)
        std::abort();
    const CharSet cs = *read;

    QByteArray written;
    written.reserve(McmFile::fileSize(CharSet::CharCount));
    QBuffer out(&written);
    out.open(QIODevice::ReadWrite);
    if (!McmFile::write(&out, cs, 0, CharSet::CharCount)
        || out.size() != McmFile::fileSize(CharSet::CharCount))
        std::abort();
    out.seek(0);
    const std::optional<CharSet> back = McmFile::read(&out);
    if (!back || *back != cs)
        std::abort();
    return 0;
}
