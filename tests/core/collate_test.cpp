// The collation that sorting uses: pairs of Windows-1252 texts in their expected
// order (German letters beside their base letters, case, digits as characters,
// the empty text first), the order being a consistent one over a word list, and
// the shortcuts of the comparison agreeing with the plain ICU collator on
// generated texts. The lead-key table made at build time is the one ICU gives
// now, and is used only under the collator version it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unicode/ucol.h>
#include <vector>

#include "platform/codepage.h"
#include "platform/collate.h"
#include "platform/collateRanks.h"

using namespace tavir;

TEST(Collate, PairsInGermanOrder)
{
    struct Case {
        const char *name;
        std::string before, after;
    } cases[] = {
        {"digits as characters 10 < 100", "10", "100"},
        {"digits as characters 100 < 9", "100", "9"},
        {"2 after 10", "10", "2"},
        {"empty first", "", "a"},
        {"empty before a space", "", " "},
        {"empty before a control character", "", "\x01"},
        {"lower case first", "meier", "Meier"},
        {"case below letters", "Meier", "meiers"},
        {"umlaut beside base letter", "Apfel", "\xC4pfel"},
        {"umlaut before the next letter", "\xC4pfel", "Apfelsine"},
        {"umlaut before B", "\xC4pfel", "Birne"},
        {"o umlaut before P", "\xD6sterreich", "Paris"},
        {"u umlaut beside U", "Uber",
         "\xFC"
         "ber"},
        {"u umlaut before the next letters",
         "\xFC"
         "ber",
         "Ulm"},
        {"u umlaut before V",
         "\xFC"
         "ber",
         "Vase"},
        {"sharp s beside ss", "Strasse",
         "Stra\xDF"
         "e"},
        {"sharp s before t",
         "Stra\xDF"
         "e",
         "Strat"},
        {"accent beside base", "Cafe", "Caf\xE9"},
        {"letters after digits", "9", "a"},
        {"shorter prefix first", "Kiel", "Kiel Nord"},
    };
    for (const auto &c : cases) {
        EXPECT_LT(lstrcmp(c.before, c.after), 0) << c.name;
        EXPECT_GT(lstrcmp(c.after, c.before), 0) << c.name;
    }
    for (const char *same : {"", "Meier", "\xC4pfel", "12"})
        EXPECT_EQ(lstrcmp(same, same), 0) << same;
}

TEST(Collate, ConvertedTextsCompareLikeTheOriginals)
{
    const std::vector<std::string> words = {"Zander",
                                            "\xE4pfel",
                                            "Apfel",
                                            "apfel",
                                            "",
                                            "10",
                                            "9",
                                            "100",
                                            "M\xFCller",
                                            "Mueller",
                                            "Muller",
                                            "Stra\xDF"
                                            "e",
                                            "Strasse",
                                            "\x80uro"};
    for (const auto &a : words)
        for (const auto &b : words) {
            std::u16string ua, ub;
            AppendCollationText(a, ua);
            AppendCollationText(b, ub);
            EXPECT_EQ(CollateUtf16(ua, ub), lstrcmp(a, b)) << a << " / " << b;
            // Antisymmetric: the order of the arguments only flips the sign.
            EXPECT_EQ(lstrcmp(a, b), -lstrcmp(b, a)) << a << " / " << b;
        }
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return lstrcmp(a, b) < 0; });
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(lstrcmp(sorted[i - 1], sorted[i]), 0) << sorted[i - 1] << " / " << sorted[i];
    EXPECT_EQ(sorted.front(), "");
}

TEST(Collate, ConversionGivesEachBytesCodePoint)
{
    // Every byte value, in blocks with and without bytes of 0x80 to 0x9F and in
    // a tail shorter than a block, at every alignment.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string texts[] = {all, all.substr(0xA0) + all.substr(0, 0x80), all.substr(0x75, 40)};
    for (const std::string &text : texts)
        for (size_t from = 0; from < 17 && from <= text.size(); ++from) {
            const std::string part = text.substr(from);
            std::u16string converted;
            AppendCollationText(part, converted);
            ASSERT_EQ(converted.size(), part.size());
            for (size_t i = 0; i < part.size(); ++i)
                ASSERT_EQ(converted[i], static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(part[i]))))
                    << "byte " << static_cast<int>(static_cast<unsigned char>(part[i])) << " at " << i;
        }
}

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Texts from an alphabet weighted towards what decides collation: letters in
// both cases, umlauts and sharp s, digits, blanks and punctuation, the letter L
// with the middle dot that ICU weighs together, a soft hyphen and control
// characters that it ignores, and now and then any Windows-1252 byte.
std::string generatedText(std::mt19937 &rng)
{
    static const std::string common = "aAbBlLmMzZ09 -.,\xE4\xC4\xF6\xDC\xDF\xE9\xB7\xAD\x01\x80\x8A";
    std::string s;
    for (size_t n = rng() % 12; n > 0; --n) {
        unsigned pick = rng() % 10;
        s += pick == 0 ? static_cast<char>(1 + rng() % 255) : common[rng() % common.size()];
    }
    return s;
}

}  // namespace

TEST(Collate, ShortcutsAgreeWithTheCollator)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *icu = ucol_open("de", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::mt19937 rng(1252);
    for (int round = 0; round < 200000; ++round) {
        std::string a = generatedText(rng), b = generatedText(rng);
        if (rng() % 4 == 0)  // a shared beginning, so that later characters decide
            b = a.substr(0, rng() % (a.size() + 1)) + b;
        std::u16string ua, ub;
        AppendCollationText(a, ua);
        AppendCollationText(b, ub);
        int expected =
            sign(ucol_strcoll(icu, reinterpret_cast<const UChar *>(ua.data()), static_cast<int32_t>(ua.size()),
                              reinterpret_cast<const UChar *>(ub.data()), static_cast<int32_t>(ub.size())));
        if (ua.empty() != ub.empty())
            expected = ua.empty() ? -1 : 1;
        const std::string label = "'" + AnsiToUtf8(a) + "' / '" + AnsiToUtf8(b) + "'";
        ASSERT_EQ(sign(CollateUtf16(ua, ub)), expected) << label;
        ASSERT_EQ(sign(lstrcmp(a, b)), expected) << label;
        const uint64_t leadA = CollationLeadKey(a), leadB = CollationLeadKey(b);
        ASSERT_EQ(leadA, CollationLeadKey(ua)) << label;
        ASSERT_EQ(leadB, CollationLeadKey(ub)) << label;
        int lead = CompareLeadKeys(leadA, leadB);
        if (lead != 0) {
            ASSERT_EQ(lead, expected) << label;
        }
    }
    ucol_close(icu);
}

TEST(CollateTable, TheBuildsTableIsWhatIcuComputes)
{
    UCollator *full = OpenGermanCollator(UCOL_TERTIARY);
    ASSERT_NE(full, nullptr);
    UVersionInfo madeFrom, current;
    const PrimaryRanks &made = GeneratedPrimaryRanks(madeFrom);
    ucol_getVersion(full, current);
    EXPECT_TRUE(std::equal(madeFrom, madeFrom + U_MAX_VERSION_LENGTH, current));
    const PrimaryRanks computed = BuildPrimaryRanks(full);
    EXPECT_TRUE(made == computed);
    // Letters have ranks (the table is not the empty one of a failed build).
    EXPECT_NE(computed.rank['a'], 0);
    EXPECT_EQ(computed.rank['a'], computed.rank['A']);
    EXPECT_LT(computed.rank['a'], computed.rank['b']);
    ucol_close(full);
}

TEST(CollateTable, AnotherCollatorVersionRebuildsTheTable)
{
    UCollator *full = OpenGermanCollator(UCOL_TERTIARY);
    ASSERT_NE(full, nullptr);
    UVersionInfo current;
    ucol_getVersion(full, current);
    UVersionInfo other;
    std::copy(current, current + U_MAX_VERSION_LENGTH, other);
    other[0] = static_cast<uint8_t>(other[0] + 1);
    PrimaryRanks marker;  // a table no collator gives
    marker.rank.fill(7);
    const PrimaryRanks computed = BuildPrimaryRanks(full);
    struct Case {
        const char *name;
        UCollator *collator;
        const uint8_t *madeFrom;
        bool rebuilt;
        const PrimaryRanks &expected;
    } cases[] = {
        {"same version: the given table", full, current, false, marker},
        {"other version: built now", full, other, true, computed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool builtNow = !c.rebuilt;
        const PrimaryRanks got = PrimaryRanksFor(c.collator, marker, c.madeFrom, &builtNow);
        EXPECT_EQ(builtNow, c.rebuilt);
        EXPECT_TRUE(got == c.expected);
    }
    ucol_close(full);
}
