#ifndef MCMFILE_H
#define MCMFILE_H

#include "charset.h"

#include <QByteArray>
#include <functional>
#include <optional>

class QIODevice;

// The MAX7456 MCM text format: a header line, then 64 lines of eight binary
// digits per character (its 54 pixel bytes, then its 10 filler bytes), CR LF
// endings.
namespace McmFile {

constexpr int LinesPerChar = CharSet::RecordBytes;
constexpr int LineLimit = 1024;
constexpr int HeaderSize = 9;
constexpr int BlockSize = LinesPerChar * 10;

constexpr qint64 fileSize(int charCount) { return HeaderSize + qint64(charCount) * BlockSize; }

QByteArray header();
QByteArray charBlock(const CharSet &cs, int id);

// Reads a whole set from a device open for reading, until a read gives
// nothing (a pipe may have no data yet and still more to come). The first
// line is skipped whatever it holds; characters missing at the end come out
// with all pixel bytes zero and the filler 0x55. Nothing when a read fails
// before the device's end: the rest of the file is not known to be missing.
std::optional<CharSet> read(QIODevice *in);

// Whether character id of cs is what read() gives a character that the file
// lacks.
bool isMissing(const CharSet &cs, int id);

// Writes the header and the characters first .. first + count - 1 of cs as the
// file's characters 0 .. count - 1, calling afterEach once per character.
// False as soon as a write fails.
bool write(QIODevice *out, const CharSet &cs, int first, int count,
           const std::function<void()> &afterEach = {});

} // namespace McmFile

#endif // MCMFILE_H
