#include "platform/collate.h"

#include <algorithm>
#include <array>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uversion.h>

#include "platform/codepage.h"
#include "platform/collateRanks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavir {
namespace {

// kGeneratedRanks, kGeneratedCollatorVersion and kGeneratedIcuVersion, made at
// build time.
#include "platform/collateTable.inc"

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

constexpr size_t kLeadSymbols = CollationLeadLength - 1;  // the last unit is looked at only after the one before
constexpr unsigned kLeadEnd = 0, kLeadUnknown = MaxPrimaryRank + 1;

UCollator *collator()
{
    // Tertiary strength: case and accents count, after the base letters.
    static UCollator *const coll = OpenGermanCollator(UCOL_TERTIARY);
    return coll;
}

// Most comparisons are decided by the first characters that differ in their
// base letter (the collator's primary weight): where both texts hold, up to that
// place, only characters whose base letter is known, the order of the base
// letters there decides, whatever case or accent differences came before
// (collateRanks.h).
const PrimaryRanks &primaryRanks()
{
    static const PrimaryRanks ranks = [] {
        UVersionInfo madeFrom;
        const PrimaryRanks &made = GeneratedPrimaryRanks(madeFrom);
        // Under the ICU the table was made with, it is that ICU's collator's
        // table: the collator is opened only when a comparison needs it.
        UVersionInfo icu;
        u_getVersion(icu);
        const bool madeWithCollator =
            std::any_of(std::begin(madeFrom), std::end(madeFrom), [](uint8_t v) { return v; });
        if (madeWithCollator && std::equal(std::begin(icu), std::end(icu), std::begin(kGeneratedIcuVersion)))
            return made;
        return PrimaryRanksFor(collator(), made, madeFrom);
    }();
    return ranks;
}

// The same table by Windows-1252 byte, so that texts compare without being
// converted: a byte whose character lies beyond U+00FF has no rank and may
// continue a contraction, as such a character does.
struct AnsiRanks {
    std::array<uint8_t, 256> rank{};
    std::array<bool, 256> beforeContraction{};
    std::array<bool, 256> continuesContraction{};
};

const AnsiRanks &ansiRanks()
{
    static const AnsiRanks ranks = [] {
        const PrimaryRanks &table = primaryRanks();
        const auto &units = unitTable();
        AnsiRanks r;
        for (int b = 0; b < 256; ++b) {
            const char16_t u = units[b];
            const bool latin1 = u < 0x100;
            r.rank[b] = latin1 ? table.rank[u] : 0;
            r.beforeContraction[b] = latin1 && table.beforeContraction[u];
            r.continuesContraction[b] = !latin1 || table.continuesContraction[u];
        }
        return r;
    }();
    return ranks;
}

// The rank of text[i], 0 when the collator must decide.
unsigned rankAt(const PrimaryRanks &table, std::u16string_view text, size_t i)
{
    char16_t c = text[i];
    if (c >= 0x100)
        return 0;
    if (table.beforeContraction[c] && i + 1 < text.size() &&
        (text[i + 1] >= 0x100 || table.continuesContraction[text[i + 1]]))
        return 0;
    return table.rank[c];
}

unsigned rankAt(const AnsiRanks &table, std::string_view text, size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (table.beforeContraction[c] && i + 1 < text.size() &&
        table.continuesContraction[static_cast<unsigned char>(text[i + 1])])
        return 0;
    return table.rank[c];
}

// The decision of the shortcut: < 0 or > 0 when decided, 0 when only the
// collator can tell.
template <typename Text, typename Table> int comparePrimaryPrefix(const Table &table, Text a, Text b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned ra = rankAt(table, a, i), rb = rankAt(table, b, i);
        if (ra == 0 || rb == 0)
            return 0;
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    // Equal base letters as far as the shorter text goes: the shorter comes first
    // when the longer has another base letter.
    if (a.size() != b.size()) {
        Text longer = a.size() > b.size() ? a : b;
        if (rankAt(table, longer, n) != 0)
            return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

int collatorOrder(UCollator *c, std::u16string_view a, std::u16string_view b)
{
    UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar *>(a.data()), static_cast<int32_t>(a.size()),
                                      reinterpret_cast<const UChar *>(b.data()), static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int binaryOrder(std::u16string_view a, std::u16string_view b)
{
    int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Eight symbols of seven bits, the first one highest: a rank, kLeadEnd where
// the text has ended, kLeadUnknown from the first character without a rank on.
// (Without a collator the table holds no rank, so that every text but the
// empty one is unknown from its first character.)
template <typename Text, typename Table> uint64_t leadKey(const Table &table, Text text)
{
    uint64_t key = 0;
    bool known = true;
    for (size_t i = 0; i < kLeadSymbols; ++i) {
        unsigned symbol = kLeadEnd;
        if (!known) {
            symbol = kLeadUnknown;
        } else if (i < text.size()) {
            symbol = rankAt(table, text, i);
            if (symbol == 0) {
                known = false;
                symbol = kLeadUnknown;
            }
        }
        key = key << 7 | symbol;
    }
    return key;
}

}  // namespace

const PrimaryRanks &GeneratedPrimaryRanks(UVersionInfo version)
{
    std::copy(std::begin(kGeneratedCollatorVersion), std::end(kGeneratedCollatorVersion), version);
    return kGeneratedRanks;
}

PrimaryRanks PrimaryRanksFor(UCollator *full, const PrimaryRanks &made, const UVersionInfo madeFrom, bool *builtNow)
{
    UVersionInfo current{};
    if (full)
        ucol_getVersion(full, current);
    const bool same = full && std::equal(madeFrom, madeFrom + U_MAX_VERSION_LENGTH, current);
    if (builtNow)
        *builtNow = !same;
    return same ? made : BuildPrimaryRanks(full);
}

uint64_t CollationLeadKey(std::u16string_view text)
{
    return leadKey(primaryRanks(), text);
}

uint64_t CollationLeadKey(std::string_view ansi)
{
    return leadKey(ansiRanks(), ansi);
}

int CompareLeadKeys(uint64_t a, uint64_t b)
{
    const uint64_t differ = a ^ b;
    if (differ == 0)
        return 0;
    const int shift = (63 - __builtin_clzll(differ)) / 7 * 7;
    const unsigned sa = (a >> shift) & 127, sb = (b >> shift) & 127;
    if (sa == kLeadUnknown || sb == kLeadUnknown)
        return 0;
    // The symbols before are equal; an ended text (kLeadEnd, the lowest) comes
    // before one with another base letter.
    return sa < sb ? -1 : 1;
}

void AppendCollationText(std::string_view ansi, std::u16string &out)
{
    size_t at = out.size();
    out.resize(at + ansi.size());
    ConvertForCollation(ansi, out.data() + at);
}

void ConvertForCollation(std::string_view ansi, char16_t *out)
{
    // Every byte but 0x80 to 0x9F is its own code point (ASCII and Latin-1).
    const auto &units = unitTable();
    const auto *in = reinterpret_cast<const unsigned char *>(ansi.data());
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, widened to units; a block holding a byte of
    // 0x80 to 0x9F goes through the table.
    const __m128i zero = _mm_setzero_si128();
    const __m128i highBits = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(0x80));
    for (; i + 16 <= ansi.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, highBits), c1)) != 0) {
            for (size_t k = i; k < i + 16; ++k)
                out[k] = units[in[k]];
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < ansi.size(); ++i)
        out[i] = units[in[i]];
}

int CollateUtf16(std::u16string_view a, std::u16string_view b)
{
    // An empty value comes first even against text the collator ignores entirely
    // (control characters), which it would otherwise call equal.
    if (a.empty() || b.empty())
        return (a.empty() ? 0 : 1) - (b.empty() ? 0 : 1);
    if (int r = comparePrimaryPrefix(primaryRanks(), a, b); r != 0)
        return r;
    if (UCollator *c = collator())
        return collatorOrder(c, a, b);
    return binaryOrder(a, b);
}

int lstrcmp(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return (a.empty() ? 0 : 1) - (b.empty() ? 0 : 1);
    if (int r = comparePrimaryPrefix(ansiRanks(), a, b); r != 0)
        return r;
    // Only the collator can tell: the texts as UTF-16, on the stack when they
    // are of a value's length.
    constexpr size_t kOnStack = 256;
    char16_t stackA[kOnStack], stackB[kOnStack];
    std::u16string heapA, heapB;
    auto convert = [](std::string_view text, char16_t *stack, std::u16string &heap) -> std::u16string_view {
        if (text.size() <= kOnStack) {
            ConvertForCollation(text, stack);
            return {stack, text.size()};
        }
        AppendCollationText(text, heap);
        return heap;
    };
    const std::u16string_view ua = convert(a, stackA, heapA), ub = convert(b, stackB, heapB);
    if (UCollator *c = collator())
        return collatorOrder(c, ua, ub);
    return binaryOrder(ua, ub);
}

void PrepareCollation()
{
    static const bool prepared = [] {
        (void)ansiRanks();
        if (UCollator *c = collator()) {
            // Pairs that only the collator can order (each character against its
            // other case, and after a letter), so that its code and the tables a
            // sort of Windows-1252 text needs have been read once.
            for (int b = 0x20; b < 0x100; ++b) {
                const UChar ch = static_cast<UChar>(AnsiToUnicode(static_cast<unsigned char>(b)));
                const UChar other = static_cast<UChar>(u_toupper(ch) == ch ? u_tolower(ch) : u_toupper(ch));
                const UChar a[] = {u'a', ch}, b2[] = {u'A', other};
                (void)ucol_strcoll(c, a, 2, b2, 2);
            }
        }
        return true;
    }();
    (void)prepared;
}

}  // namespace tavir
