// Code-page conversions: Windows-1252 <-> UTF-8, the OEM pages, upper-casing
// and the letter-or-digit test.
#include <gtest/gtest.h>

#include "platform/codepage.h"

using namespace tavir;

// Literal byte strings go through the conversion functions and the exact bytes that come back are
// compared. The tests share no state, so any of them runs alone.
TEST(Codepage, AnsiRoundTripsThroughUtf8ForEveryByte)
{
    // The range takes in bytes to which Windows-1252 assigns no character, such as 0x81; they too
    // must survive the way there and back.
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << "byte " << b;
    }
}

TEST(Codepage, Utf8ToAnsiReplacesWhatWindows1252CannotHold)
{
    // The literals are split because a hex escape swallows every hex digit after it: the e would
    // join \x9F.
    EXPECT_EQ(Utf8ToAnsi("Stra\xC3\x9F"
                         "e \xE2\x82\xAC"),
              "Stra\xDF"
              "e \x80");
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?");  // a CJK character
    EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");        // cut sequence
    EXPECT_EQ(Utf8ToAnsi("\xFF"
                         "b"),
              "?b");  // invalid lead byte
}

TEST(Codepage, OemPagesMapGermanLetters)
{
    struct Case {
        const char *name;
        OemCodePage cp;
        unsigned char ansi, oem;
    } cases[] = {
        {"ae 850", OemCodePage::Cp850, 0xE4, 0x84}, {"Ue 850", OemCodePage::Cp850, 0xDC, 0x9A},
        {"sz 850", OemCodePage::Cp850, 0xDF, 0xE1}, {"ae 437", OemCodePage::Cp437, 0xE4, 0x84},
        {"sz 437", OemCodePage::Cp437, 0xDF, 0xE1}, {"Oslash 850", OemCodePage::Cp850, 0xD8, 0x9D},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AnsiToOemChar(c.ansi, c.cp), c.oem) << c.name;
        EXPECT_EQ(OemToAnsiChar(c.oem, c.cp), c.ansi) << c.name;
    }
    EXPECT_EQ(AnsiToOemChar(0xD8, OemCodePage::Cp437), 'O');  // 437 has no Ø: plain letter
}

TEST(Codepage, AnsiUpperFollowsWindows1252)
{
    // Sharp s has no capital in Windows-1252 and stays; 0xFF becomes 0x9F, not 0xDF. The division
    // sign 0xF7 is no letter, though it stands among the small ones.
    EXPECT_EQ(AnsiUpperCopy("stra\xDF"
                            "e \xE4\xF6\xFC \x9A\xFF \xF7"),
              "STRA\xDF"
              "E \xC4\xD6\xDC \x8A\x9F \xF7");
    EXPECT_EQ(AnsiUpperCopy("\xB5"), "\xB5");
}

TEST(Codepage, LettersAndDigits)
{
    for (unsigned char c : std::string("aZ09\xE4\xDF\xC0\xFF\xAA\xB5"))
        EXPECT_TRUE(IsCharAlphaNumeric(c)) << int(c);
    for (unsigned char c : std::string(" -_.,\xD7\xF7\xA0\xBF"))
        EXPECT_FALSE(IsCharAlphaNumeric(c)) << int(c);
}
