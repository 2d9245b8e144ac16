#ifndef CHARSET_H
#define CHARSET_H

#include <cstring>

// A snapshot of the whole character set: 512 characters of 54 bytes,
// addressed by character id. Copied whole wherever it travels.
class CharSet
{
public:
    static constexpr int CharCount = 512;
    static constexpr int CharBytes = 54;

    unsigned char byte(int id, int i) const { return charBytes[id * CharBytes + i]; }
    void setByte(int id, int i, unsigned char v) { charBytes[id * CharBytes + i] = v; }

    bool operator==(CharSet other) const
    {
        return std::memcmp(charBytes, other.charBytes, sizeof charBytes) == 0;
    }
    bool operator!=(CharSet other) const { return !(*this == other); }

private:
    unsigned char charBytes[CharCount * CharBytes];
};

#endif // CHARSET_H
