#pragma once
// Byte tables for converting whole values between the Windows and an OEM code
// page. Both code pages keep ASCII as it is, so only the bytes with the high bit
// set are looked up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

namespace tavir {

class ByteTable {
public:
    enum Direction { OemToAnsi, AnsiToOem };
    ByteTable(OemCodePage cp, Direction d)
    {
        for (int c = 0; c < 256; ++c)
            table_[c] = d == OemToAnsi ? OemToAnsiChar(static_cast<unsigned char>(c), cp)
                                       : AnsiToOemChar(static_cast<unsigned char>(c), cp);
        asciiSame_ = true;
        for (int c = 0; c < 0x80; ++c)
            asciiSame_ = asciiSame_ && table_[c] == c;
        noteSpaces();
    }
    // Changes one entry (a byte above 0x7F).
    void set(unsigned char from, unsigned char to)
    {
        table_[from] = to;
        noteSpaces();
    }
    // Whether some byte other than a space becomes a space.
    bool makesSpaces() const { return makesSpaces_; }
    unsigned char operator[](unsigned char c) const { return table_[c]; }

    // Converts n bytes from src to dst (which may be src).
    void convert(const unsigned char *src, size_t n, char *dst) const
    {
        size_t k = 0;
        if (asciiSame_) {
            for (; k + 8 <= n; k += 8)
                convertWord(src, k, dst);
            const auto *d = reinterpret_cast<const unsigned char *>(dst);
            if (k < n && n >= 8 && (d + n <= src || src + n <= d)) {
                // The rest as the last eight bytes, some converted again from src:
                // only where dst is not src, whose bytes before k are converted already.
                convertWord(src, n - 8, dst);
                return;
            }
        }
        for (; k < n; ++k)
            dst[k] = static_cast<char>(table_[src[k]]);
    }

private:
    // Eight bytes at k copied at once; then those with the high bit set are looked
    // up, one by one through the bits of the mask (ASCII stays as it is).
    void convertWord(const unsigned char *src, size_t k, char *dst) const
    {
        uint64_t w;
        std::memcpy(&w, src + k, 8);
        uint64_t high = w & 0x8080808080808080ull;
        std::memcpy(dst + k, &w, 8);
        while (high != 0) {
            const size_t at = k + static_cast<size_t>(__builtin_ctzll(high)) / 8;
            dst[at] = static_cast<char>(table_[src[at]]);
            high &= high - 1;
        }
    }

    void noteSpaces()
    {
        makesSpaces_ = false;
        for (int c = 0; c < 256; ++c)
            makesSpaces_ = makesSpaces_ || (c != ' ' && table_[c] == ' ');
    }

    std::array<unsigned char, 256> table_{};
    bool asciiSame_ = false;
    bool makesSpaces_ = false;
};

// The length of p[0..n) without its trailing spaces.
inline size_t LengthWithoutTrailingSpaces(const unsigned char *p, size_t n)
{
    static constexpr uint64_t kSpaces = 0x2020202020202020ull;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        if (w != kSpaces) {
            // The highest byte that is not a space (little-endian: the last one).
            const uint64_t other = w ^ kSpaces;
            return n - 8 + static_cast<size_t>(63 - __builtin_clzll(other)) / 8 + 1;
        }
        n -= 8;
    }
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return n;
}

}  // namespace tavir
