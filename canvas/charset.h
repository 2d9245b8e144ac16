#ifndef CHARSET_H
#define CHARSET_H

#include <cstring>

// A snapshot of the whole character set: 512 characters addressed by
// character id, each its 54 pixel bytes followed by its 10 filler bytes (what
// a file keeps in a character's last ten lines), and which character stands
// at each id. Copied whole wherever it travels.
class CharSet
{
public:
    static constexpr int CharCount = 512;
    static constexpr int CharBytes = 54;
    static constexpr int FillerBytes = 10;
    static constexpr int RecordBytes = CharBytes + FillerBytes;

    // Until told otherwise every character stands at its own id.
    CharSet()
    {
        for (int id = 0; id < CharCount; ++id)
            standingAt[id] = static_cast<short>(id);
    }

    // i from 0 to RecordBytes - 1; the filler follows the pixel bytes.
    unsigned char byte(int id, int i) const { return charBytes[id * RecordBytes + i]; }
    void setByte(int id, int i, unsigned char v) { charBytes[id * RecordBytes + i] = v; }

    // The character at id, named by its restore point (McmChar::RestorePoint),
    // so that applying the snapshot hands every character its own point back.
    int standing(int id) const { return standingAt[id]; }
    void setStanding(int id, int character) { standingAt[id] = static_cast<short>(character); }

    // Equal when every id holds the same bytes, whichever characters they are.
    bool operator==(CharSet other) const
    {
        return std::memcmp(charBytes, other.charBytes, sizeof charBytes) == 0;
    }
    bool operator!=(CharSet other) const { return !(*this == other); }

private:
    unsigned char charBytes[CharCount * RecordBytes];
    short standingAt[CharCount];
};

#endif // CHARSET_H
