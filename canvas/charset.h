#ifndef CHARSET_H
#define CHARSET_H

#include <cstring>

// A snapshot of the whole character set: 512 characters addressed by
// character id, each its 54 pixel bytes followed by its 10 filler bytes (what
// a file keeps in a character's last ten lines). Copied whole wherever it
// travels.
class CharSet
{
public:
    static constexpr int CharCount = 512;
    static constexpr int CharBytes = 54;
    static constexpr int FillerBytes = 10;
    static constexpr int RecordBytes = CharBytes + FillerBytes;

    // i from 0 to RecordBytes - 1; the filler follows the pixel bytes.
    unsigned char byte(int id, int i) const { return charBytes[id * RecordBytes + i]; }
    void setByte(int id, int i, unsigned char v) { charBytes[id * RecordBytes + i] = v; }

    bool operator==(CharSet other) const
    {
        return std::memcmp(charBytes, other.charBytes, sizeof charBytes) == 0;
    }
    bool operator!=(CharSet other) const { return !(*this == other); }

private:
    unsigned char charBytes[CharCount * RecordBytes];
};

#endif // CHARSET_H
