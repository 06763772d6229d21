// Expansion: files compressed by mscompress (when it is installed) and SZDD
// files built byte by byte expand to their original; plain files are copied;
// cut or unreadable sources and unwritable targets fail.
#include "expand.h"
#include "testSupport.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The header takes 14 bytes. The expanded length is stored low byte first, so 9 becomes 09 00 00
// 00.
std::string SzddHeader(std::uint32_t length)
{
    std::string h = std::string("SZDD\x88\xF0\x27\x33", 8) + "A" + "_";
    for (int i = 0; i < 4; ++i)
        h += static_cast<char>((length >> (8 * i)) & 0xFF);
    return h;
}

TEST(Expand, MscompressRoundTrip)
{
    if (!*SETUP_MSCOMPRESS)
        GTEST_SKIP() << "mscompress is not installed";
    std::string binary;
    // The second term changes every 1000 bytes, so the data is no plain repetition of 251 values.
    // The product stays below 1.6 billion and so fits an int.
    for (int i = 0; i < 200000; ++i)
        binary += static_cast<char>((i * 7919) % 251 ^ (i / 1000));
    const std::pair<const char *, std::string> cases[] = {
        {"TEXT.TXT", "Hallo Hallo Hallo Hallo, Welt!\n"},
        {"BINARY.BIN", binary},
        {"SIXTEEN", "sixteen bytes..."},  // mscompress writes shorter files wrongly
    };
    TempDir dir;
    // OUT is reused between the cases, so the 16 bytes of the last one must fully replace the
    // 200000 before them.
    for (const auto &[name, content] : cases) {
        WriteBytes(dir.file(name), content);
        const std::string cmd = std::string(SETUP_MSCOMPRESS) + " '" + dir.file(name) + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        const std::string packed = dir.file(std::string(name) + "_");
        EXPECT_TRUE(IsCompressedFile(packed)) << name;
        ASSERT_EQ(ExpandFile(packed, dir.file("OUT")), ExpandResult::Ok) << name;
        EXPECT_EQ(ReadBytes(dir.file("OUT")), content) << name;
    }
}

// In the control byte a set bit marks a literal, lowest bit first: FF announces eight, 07 three
// and then a match. The match is longer than the text before it, so its last three bytes come from
// those it has just written. The window must therefore be filled during the copy.
TEST(Expand, SzddBytesExpand)
{
    // Literals "abc", then a match of 6 bytes from window position 4080.
    struct Case {
        const char *name;
        std::string data;
        std::string expanded;
    } cases[] = {
        {"literals", std::string("\xFF") + "abcdefgh", "abcdefgh"},
        {"match", std::string("\x07") + "abc" + "\xF0\xF3", "abcabcabc"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        WriteBytes(dir.file("IN_"), SzddHeader(static_cast<std::uint32_t>(c.expanded.size())) + c.data);
        ASSERT_EQ(ExpandFile(dir.file("IN_"), dir.file("OUT")), ExpandResult::Ok) << c.name;
        EXPECT_EQ(ReadBytes(dir.file("OUT")), c.expanded) << c.name;
    }
}

// The header announces 16 bytes but the data ends after 8. The error must name the source, and the
// half-written OUT must be gone, which ReadBytes shows by returning no value.
TEST(Expand, CutCompressedFileFailsAndLeavesNoTarget)
{
    TempDir dir;
    WriteBytes(dir.file("IN_"), SzddHeader(16) + std::string("\xFF") + "abcdefgh");
    EXPECT_EQ(ExpandFile(dir.file("IN_"), dir.file("OUT")), ExpandResult::CannotReadSource);
    EXPECT_FALSE(ReadBytes(dir.file("OUT")));
}

TEST(Expand, PlainFilesAreCopied)
{
    TempDir dir;
    // The second text has the first four letters of the signature without the rest, so it must
    // count as plain. 70000 bytes are more than 64 KiB, which would show a copy that stops after
    // one block of that size.
    for (const std::string &content : {std::string(), std::string("SZDD but no more"), std::string(70000, 'q')}) {
        WriteBytes(dir.file("PLAIN"), content);
        EXPECT_FALSE(IsCompressedFile(dir.file("PLAIN")));
        ASSERT_EQ(ExpandFile(dir.file("PLAIN"), dir.file("OUT")), ExpandResult::Ok) << content.size();
        EXPECT_EQ(ReadBytes(dir.file("OUT")), content) << content.size();
    }
}

// The folder NO does not exist and must not be created by ExpandFile. Both the compressed and the
// plain path are tried against it.
TEST(Expand, Failures)
{
    TempDir dir;
    WriteBytes(dir.file("IN_"), SzddHeader(3) + std::string("\xFF") + "abc");
    WriteBytes(dir.file("PLAIN"), "plain");
    EXPECT_EQ(ExpandFile(dir.file("MISSING"), dir.file("OUT")), ExpandResult::CannotReadSource);
    EXPECT_EQ(ExpandFile(dir.file("IN_"), dir.file("NO/OUT")), ExpandResult::CannotWriteTarget);
    EXPECT_EQ(ExpandFile(dir.file("PLAIN"), dir.file("NO/OUT")), ExpandResult::CannotWriteTarget);
}

}  // namespace
}  // namespace setup
