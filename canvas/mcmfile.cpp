#include "mcmfile.h"

#include "mcmchar.h"

#include <QFileDevice>

#include <array>

namespace McmFile {

namespace {

// A read that failed, not one that met the end: a file tells of its failed
// reads, any other device by stopping short of its end.
bool readFailed(const QIODevice *in, const QFileDevice *file, qint64 got)
{
    if (file && file->error() != QFileDevice::NoError)
        return true;
    return got < 0 && !in->atEnd();
}

} // namespace

QByteArray header()
{
    return QByteArrayLiteral("MAX7456\r\n");
}

QByteArray charBlock(const CharSet &cs, int id)
{
    QByteArray block(BlockSize, '\n');
    char *line = block.data();
    for (int i = 0; i < LinesPerChar; ++i, line += 10) {
        const unsigned char b = cs.byte(id, i);
        for (int bit = 0; bit < 8; ++bit)
            line[bit] = (b >> (7 - bit)) & 1 ? '1' : '0';
        line[8] = '\r';
    }
    return block;
}

std::optional<CharSet> read(QIODevice *in)
{
    // The digits go through the cell's own decoding, so a file reads exactly as
    // the cell would take it.
    McmChar decoder;
    CharSet cs;
    char line[LineLimit];
    const auto *file = qobject_cast<const QFileDevice *>(in);
    const qint64 first = in->readLine(line, LineLimit);
    if (readFailed(in, file, first))
        return std::nullopt;
    bool ended = first <= 0;
    QByteArray digits;
    digits.reserve(LinesPerChar * 10);
    for (int id = 0; id < CharSet::CharCount; ++id) {
        digits.resize(0);
        // Past the end every line reads empty.
        for (int l = 0; l < LinesPerChar && !ended; ++l) {
            const qint64 n = in->readLine(line, LineLimit);
            if (readFailed(in, file, n))
                return std::nullopt;
            ended = n <= 0;
            if (n > 0)
                digits += QByteArrayView(line, n).trimmed();
        }
        decoder.setData(digits);
        for (int i = 0; i < CharSet::RecordBytes; ++i)
            cs.setByte(id, i, decoder.byte(i));
    }
    return cs;
}

bool isMissing(const CharSet &cs, int id)
{
    // Decoded as read() decodes the lines of such a character: none at all.
    static const std::array<unsigned char, CharSet::RecordBytes> missing = [] {
        McmChar decoder;
        decoder.setData(QByteArray());
        std::array<unsigned char, CharSet::RecordBytes> bytes;
        for (int i = 0; i < CharSet::RecordBytes; ++i)
            bytes[i] = decoder.byte(i);
        return bytes;
    }();
    for (int i = 0; i < CharSet::RecordBytes; ++i)
        if (cs.byte(id, i) != missing[i])
            return false;
    return true;
}

bool write(QIODevice *out, const CharSet &cs, int first, int count,
           const std::function<void()> &afterEach)
{
    const QByteArray head = header();
    if (out->write(head) != head.size())
        return false;
    for (int id = first; id < first + count; ++id) {
        const QByteArray block = charBlock(cs, id);
        if (out->write(block) != block.size())
            return false;
        if (afterEach)
            afterEach();
    }
    return true;
}

} // namespace McmFile
