// Whole-value conversion between the Windows and the OEM code pages: the
// word-at-a-time paths must give what a byte-by-byte lookup gives for every
// length and position of the high bytes, into another buffer and in place, and
// the trailing-space cut must find the last non-space at every place.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formats/oemText.h"

using namespace tavir;

namespace {

std::string byByte(const ByteTable &t, const std::string &in)
{
    std::string out(in.size(), '\0');
    for (size_t k = 0; k < in.size(); ++k)
        out[k] = static_cast<char>(t[static_cast<unsigned char>(in[k])]);
    return out;
}

}  // namespace

TEST(ByteTableConvert, AgreesWithByteLookupForEveryLength)
{
    std::mt19937 rng(1995);
    const struct {
        OemCodePage cp;
        ByteTable::Direction d;
    } tables[] = {{OemCodePage::Cp850, ByteTable::OemToAnsi},
                  {OemCodePage::Cp850, ByteTable::AnsiToOem},
                  {OemCodePage::Cp437, ByteTable::OemToAnsi}};
    for (const auto &tc : tables) {
        const ByteTable t(tc.cp, tc.d);
        for (size_t n = 0; n <= 40; ++n)
            for (int round = 0; round < 20; ++round) {
                std::string in(n, 'a');
                for (char &c : in)  // about one high byte in four
                    c = static_cast<char>(rng() % 4 == 0 ? 0x80 + rng() % 128 : 0x20 + rng() % 95);
                const std::string want = byByte(t, in);
                std::string out(n + 8, '#');
                t.convert(reinterpret_cast<const unsigned char *>(in.data()), n, out.data());
                EXPECT_EQ(out.substr(0, n), want) << "length " << n;
                EXPECT_EQ(out.substr(n), std::string(8, '#')) << "wrote past length " << n;
                std::string inPlace = in;
                t.convert(reinterpret_cast<const unsigned char *>(inPlace.data()), n, inPlace.data());
                EXPECT_EQ(inPlace, want) << "in place, length " << n;
            }
    }
}

TEST(ByteTableConvert, KnowsWhetherItMakesSpaces)
{
    ByteTable t(OemCodePage::Cp850, ByteTable::OemToAnsi);
    const unsigned char was = t[0xFF];
    ASSERT_NE(was, ' ');
    EXPECT_FALSE(t.makesSpaces());  // no OEM letter becomes a Windows space
    t.set(0xFF, ' ');
    EXPECT_TRUE(t.makesSpaces());
    t.set(0xFF, was);
    EXPECT_FALSE(t.makesSpaces());
}

TEST(TrailingSpaces, CutAtEveryPlace)
{
    for (size_t n = 0; n <= 40; ++n)
        for (size_t keep = 0; keep <= n; ++keep) {
            std::string v(keep, 'x');
            v.resize(n, ' ');
            EXPECT_EQ(LengthWithoutTrailingSpaces(reinterpret_cast<const unsigned char *>(v.data()), n), keep)
                << n << " " << keep;
        }
}
