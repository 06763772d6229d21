/*
 * Converts text between Windows-1252 bytes, UTF-8 and two OEM code pages, with one 128-entry table
 * per code page for the bytes from 0x80 up. Conversions go through a Unicode code point: the
 * source's table or the UTF-8 decoder gives the character, and a reverse map made from the
 * target's table gives the byte. Bytes below 0x80 pass through conversions unchanged. The reverse
 * maps are built on first use and only read afterwards.
 */
#include "platform/codepage.h"

#include <array>

namespace tavir {
namespace {

#include "platform/codepageTables.inc"

// Reverse map of an upper half, built once: code point -> byte (0 = none).
struct Reverse {
    // Indexed by code point; the bound takes in the box drawing and block characters that
    // OemToAnsiChar handles, up to U+25A0. Zero can mean none because the bytes stored start at
    // 0x80.
    std::array<unsigned char, 0x2600> map{};
    explicit Reverse(const char16_t (&high)[128])
    {
        for (int i = 0; i < 128; ++i)
            if (high[i] < map.size())
                map[high[i]] = static_cast<unsigned char>(0x80 + i);
    }
    unsigned char find(char32_t cp) const { return cp < map.size() ? map[cp] : 0; }
};

const Reverse &reverse1252()
{
    static const Reverse r(kCp1252High);
    return r;
}
const Reverse &reverse850()
{
    static const Reverse r(kCp850High);
    return r;
}
const Reverse &reverse437()
{
    static const Reverse r(kCp437High);
    return r;
}

// Plain forms for characters that an OEM code page lacks.
char32_t bestFit(char32_t cp)
{
    switch (cp) {
    case 0x201A: return ',';
    case 0x201E:
    case 0x201C:
    case 0x201D: return '"';
    case 0x2018:
    case 0x2019: return '\'';
    case 0x2026: return '.';
    case 0x2013:
    case 0x2014: return '-';
    case 0x02DC: return '~';
    case 0x02C6: return '^';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0178: return 'Y';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    case 0x2122: return 'T';
    default: break;
    }
    // Latin-1 letters that code page 437 lacks: drop the accent.
    static const char kLatin1Plain[] = "AAAAAAACEEEEIIII"   // C0..CF
                                       "DNOOOOOxOUUUUYPs"   // D0..DF
                                       "aaaaaaaceeeeiiii"   // E0..EF
                                       "dnooooo/ouuuuypy";  // F0..FF
    // The index runs from 0 to 63: U+00E9 gives 0xE9 - 0xC0 = 41, an 'e'. One character stands for
    // one, so Æ becomes a single 'A' and the text keeps its length.
    if (cp >= 0xC0 && cp <= 0xFF)
        return static_cast<unsigned char>(kLatin1Plain[cp - 0xC0]);
    return '?';
}

const char16_t *oemHigh(OemCodePage cp)
{
    // Anything but Cp437 gets the 850 table, so callers must deal with Ansi first, as both
    // character converters do.
    return cp == OemCodePage::Cp437 ? kCp437High : kCp850High;
}
const Reverse &oemReverse(OemCodePage cp)
{
    return cp == OemCodePage::Cp437 ? reverse437() : reverse850();
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t AnsiToUnicode(unsigned char c)
{
    return c < 0x80 ? c : kCp1252High[c - 0x80];
}

unsigned char UnicodeToAnsi(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (unsigned char b = reverse1252().find(cp))
        return b;
    return '?';
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    for (unsigned char c : ansi)
        appendUtf8(out, AnsiToUnicode(c));
    return out;
}

std::string Utf8ToAnsi(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The top bits of the lead byte tell how many continuation bytes follow; a stray
        // continuation byte (0x80 to 0xBF) matches no pattern and gives -1.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. For C3 A4, 0xC3 & 0x1F is 3, then 3 << 6 | 0x24 is 0xE4.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += static_cast<char>(UnicodeToAnsi(cp));
        i += extra + 1;
    }
    return out;
}

unsigned char AnsiToOemChar(unsigned char c, OemCodePage cp)
{
    if (c < 0x80 || cp == OemCodePage::Ansi)
        return c;
    char32_t u = AnsiToUnicode(c);
    // An exact match wins; only a character the OEM page lacks goes on to bestFit.
    if (unsigned char b = oemReverse(cp).find(u))
        return b;
    char32_t plain = bestFit(u);
    if (plain < 0x80)
        return static_cast<unsigned char>(plain);
    return '?';
}

unsigned char OemToAnsiChar(unsigned char c, OemCodePage cp)
{
    if (c < 0x80 || cp == OemCodePage::Ansi)
        return c;
    char32_t u = oemHigh(cp)[c - 0x80];
    if (unsigned char b = reverse1252().find(u))
        return b;
    if (u >= 0xA0 && u <= 0xFF)
        return static_cast<unsigned char>(u);
    // Box drawing and other graphics: the nearest plain characters.
    if (u >= 0x2500 && u <= 0x257F)
        return (u == 0x2500 || u == 0x2550) ? '-' : (u == 0x2502 || u == 0x2551) ? '|' : '+';
    if (u >= 0x2580 && u <= 0x25A0)
        return '#';
    return '?';
}

void AnsiToOem(std::string &text, OemCodePage cp)
{
    for (char &c : text)
        c = static_cast<char>(AnsiToOemChar(static_cast<unsigned char>(c), cp));
}

void OemToAnsi(std::string &text, OemCodePage cp)
{
    for (char &c : text)
        c = static_cast<char>(OemToAnsiChar(static_cast<unsigned char>(c), cp));
}

unsigned char AnsiUpperChar(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // Capitals lie 32 below: 0xE4 becomes 0xC4. 0xF7 is left out because 0xD7 is the
    // multiplication sign, and 0xFF because 32 below it is 0xDF, the ß; its capital is at 0x9F.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

void AnsiUpper(std::string &text)
{
    for (char &c : text)
        c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
}

std::string AnsiUpperCopy(std::string_view text)
{
    std::string s(text);
    AnsiUpper(s);
    return s;
}

bool IsCharAlphaNumeric(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    // Apart from 0x83, 0xAA, 0xB5 and 0xBA, these are the letters of AnsiUpperChar's switch in
    // both cases, so upper-casing a byte does not change the answer.
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA: return true;
    default: return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

}  // namespace tavir
