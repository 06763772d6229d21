/*
 * Decides whether text is UTF-8 and converts it to Windows-1252, with helpers that read a
 * descriptor into memory and put bytes behind a descriptor. Both checks and the conversion rest on
 * one strict decoder, SequenceAt, so they agree on what a valid sequence is. The check on a string
 * and the check on a descriptor follow the same steps; the second also carries a sequence cut at
 * the end of one piece over to the next.
 */
#include "formats/textEncoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace tavir {

namespace {

// The length of the valid UTF-8 sequence at s[i] (1 to 4), or 0 when the bytes
// there are no valid sequence (overlong forms, surrogates and code points
// beyond U+10FFFF included).
size_t SequenceAt(std::string_view s, size_t i, char32_t *cp)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t n;
    char32_t v;
    // C0 and C1 are left out because they could only start overlong forms, and F5 and above
    // because they would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid; IsUtf8File therefore holds such
    // a tail back before calling.
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
        // U+20AC.
        v = v << 6 | (b(k) & 0x3F);
    }
    // Two-byte forms need no check, as C2 80 already gives 0x80. Rejected here are, for example,
    // E0 80 80 (overlong), ED A0 80 (surrogate D800) and F4 90 80 80 (0x110000).
    if ((n == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    *cp = v;
    return n;
}

// How many bytes the sequence that starts with lead byte c takes (1 for a byte
// that starts none).
size_t SequenceLength(unsigned char c)
{
    // Looser than SequenceAt, since it also gives a length for lead bytes that are never valid.
    // That only delays the verdict, which SequenceAt gives once the bytes are there.
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

}  // namespace

bool IsUtf8Text(std::string_view bytes)
{
    if (bytes.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark)
        return true;
    bool high = false;
    for (size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, eight bytes at a time: most text is nothing else.
        uint64_t word;
        if (i + sizeof word <= bytes.size()) {
            // memcpy is used because the position need not be aligned for a 64-bit load. The mask
            // tests the top bit of all eight bytes at once, so byte order does not matter.
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const size_t n = SequenceAt(bytes, i, &cp);
        if (n == 0)
            return false;
        high = true;
        i += n;
    }
    // Still false for empty text and for plain ASCII, which then count as not UTF-8.
    return high;
}

bool IsUtf8File(int fd, bool *utf8, int *err)
{
    constexpr size_t kPiece = size_t(1) << 20;
    // The extra room takes the carried bytes, at most three, in front of a full piece.
    std::string buf(kPiece + 4, '\0');
    size_t carry = 0;  // bytes of a sequence cut by the end of the last piece
    bool first = true, high = false;
    for (;;) {
        ssize_t n;
        do
            n = ::read(fd, buf.data() + carry, kPiece);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            *err = errno;
            return false;
        }
        const size_t len = carry + size_t(n);
        const std::string_view piece(buf.data(), len);
        if (first && piece.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
            *utf8 = true;
            return true;
        }
        first = false;
        size_t i = 0;
        while (i < len) {
            uint64_t word;
            if (i + sizeof word <= len) {
                std::memcpy(&word, piece.data() + i, sizeof word);
                if ((word & 0x8080808080808080ull) == 0) {
                    i += sizeof word;
                    continue;
                }
            }
            if (static_cast<unsigned char>(piece[i]) < 0x80) {
                ++i;
                continue;
            }
            // A sequence the piece cuts off is judged with the next piece.
            if (n > 0 && len - i < 4 && (len - i) < SequenceLength(static_cast<unsigned char>(piece[i])))
                break;
            char32_t cp;
            const size_t k = SequenceAt(piece, i, &cp);
            if (k == 0) {
                *utf8 = false;
                return true;
            }
            high = true;
            i += k;
        }
        // With n at 0 the cut-off test above no longer applies, so a sequence left incomplete at
        // the end of the file has already been rejected by SequenceAt.
        if (n == 0) {
            *utf8 = high && i >= len;
            return true;
        }
        // The unfinished tail moves to the front and the next read lands right behind it: a piece
        // ending in E2 82 carries two bytes, and an AC read next completes the sequence.
        carry = len - i;
        std::memmove(buf.data(), buf.data() + i, carry);
    }
}

std::string Utf8TextToAnsi(std::string_view utf8, size_t *replaced)
{
    if (utf8.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark)
        utf8.remove_prefix(Utf8ByteOrderMark.size());
    std::string out;
    // Each sequence yields one byte, so the output never outgrows the input.
    out.reserve(utf8.size());
    size_t count = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t n = SequenceAt(utf8, i, &cp);
        unsigned char a;
        if (n == 0) {
            n = 1;
            a = '?';
            ++count;
        } else {
            a = UnicodeToAnsi(cp);
            // A '?' that stood in the text itself is not a replacement and must not be counted.
            if (a == '?' && cp != U'?')
                ++count;
        }
        out += static_cast<char>(a);
        i += n;
    }
    if (replaced)
        *replaced = count;
    return out;
}

bool ReadAllFrom(int fd, std::string &out, size_t limit, int *err)
{
    out.clear();
    struct stat st {};
    // The size only serves to reserve memory; for a pipe or a failed fstat the loop below works
    // just the same.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && size_t(st.st_size) <= limit)
        out.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *err = errno;
            return false;
        }
        if (n == 0)
            return true;
        // Tested before appending, so out never exceeds limit. Exactly limit bytes are accepted,
        // and on failure out keeps what was read until then.
        if (out.size() + size_t(n) > limit) {
            *err = EFBIG;
            return false;
        }
        out.append(buf, size_t(n));
    }
}

int MemoryFileOf(std::string_view bytes)
{
    const int fd = ::memfd_create("tavir-text", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    // A write may take only part of the bytes, so the loop goes on from done; empty input skips it
    // and gives an empty file.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // close may change errno, so the value the caller is to see is kept across it.
            const int e = errno;
            ::close(fd);
            errno = e;
            return -1;
        }
        done += size_t(n);
    }
    // Writing left the offset at the end, where a reader would find nothing.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace tavir
