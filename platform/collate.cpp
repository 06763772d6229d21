#include "platform/collate.h"

#include <array>
#include <unicode/ucol.h>

#include "platform/codepage.h"

namespace tavir {
namespace {

// Windows-1252 byte -> UTF-16 unit; every Windows-1252 character lies in the BMP.
const std::array<char16_t, 256> &unitTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

// The German collator, opened once. Null when ICU cannot provide one; the
// comparison then falls back to code points so that sorting still works.
UCollator *collator()
{
    static UCollator *const coll = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *c = ucol_open("de", &status);
        if (U_FAILURE(status))
            return static_cast<UCollator *>(nullptr);
        // Tertiary strength: case and accents count, after the base letters.
        ucol_setStrength(c, UCOL_TERTIARY);
        status = U_ZERO_ERROR;
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        return c;
    }();
    return coll;
}

}  // namespace

void AppendCollationText(std::string_view ansi, std::u16string &out)
{
    const auto &units = unitTable();
    size_t at = out.size();
    out.resize(at + ansi.size());
    for (unsigned char c : ansi)
        out[at++] = units[c];
}

int CollateUtf16(std::u16string_view a, std::u16string_view b)
{
    // An empty value comes first even against text the collator ignores entirely
    // (control characters), which it would otherwise call equal.
    if (a.empty() || b.empty())
        return (a.empty() ? 0 : 1) - (b.empty() ? 0 : 1);
    if (UCollator *c = collator()) {
        UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar *>(a.data()),
                                          static_cast<int32_t>(a.size()),
                                          reinterpret_cast<const UChar *>(b.data()),
                                          static_cast<int32_t>(b.size()));
        return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrcmp(std::string_view a, std::string_view b)
{
    std::u16string ua, ub;
    AppendCollationText(a, ua);
    AppendCollationText(b, ub);
    return CollateUtf16(ua, ub);
}

}  // namespace tavir
