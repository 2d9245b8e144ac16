#ifndef MCMFILE_H
#define MCMFILE_H

#include "charset.h"

#include <QByteArray>
#include <functional>

class QIODevice;

// The MAX7456 MCM text format: a header line, then 64 lines of eight binary
// digits per character (its 54 bytes, then 10 filler lines), CR LF endings.
namespace McmFile {

constexpr int LinesPerChar = 64;
constexpr int FillerLines = LinesPerChar - CharSet::CharBytes;
constexpr int LineLimit = 1024;
constexpr int HeaderSize = 9;
constexpr int BlockSize = LinesPerChar * 10;

constexpr qint64 fileSize(int charCount) { return HeaderSize + qint64(charCount) * BlockSize; }

QByteArray header();
QByteArray charBlock(const CharSet &cs, int id);

// Reads a whole set from a device open for reading. The first line is skipped
// whatever it holds; characters missing at the end come out all zero.
CharSet read(QIODevice *in);

// Writes the header and the characters first .. first + count - 1 of cs as the
// file's characters 0 .. count - 1, calling afterEach once per character.
// False as soon as a write fails.
bool write(QIODevice *out, const CharSet &cs, int first, int count,
           const std::function<void()> &afterEach = {});

} // namespace McmFile

#endif // MCMFILE_H
