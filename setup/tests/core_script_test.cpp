// The script reader: the header lines, then one group per section (message,
// files, items), each case a whole script and what must come out of it.
#include "SetupScript.h"

#include <gtest/gtest.h>
#include <sstream>

namespace setup {
namespace {

SetupScript Read(const std::string &text)
{
    std::istringstream in(text);
    return ReadSetupScript(in);
}

// The four header lines that the tests put before their sections. The reader ignores the first and
// takes the others as program name, default directory and disk space.
const std::string Head = "Titel\nTavir\n/opt/tavir\n1,2 MB\n";

// The two end marks close the message and file sections at once, and the text then stops where the
// items would begin. That must give empty lists and no error.
TEST(SetupScript, HeaderLinesAfterTheIgnoredFirst)
{
    const SetupScript s = Read(Head + "##\n##\n");
    EXPECT_EQ(s.programName, "Tavir");
    EXPECT_EQ(s.defaultDirectory, "/opt/tavir");
    EXPECT_EQ(s.diskSpace, "1,2 MB");
    EXPECT_TRUE(s.files.empty());
    EXPECT_TRUE(s.items.empty());
}

// The "\r" must go from every kind of line: left in place, "##\r" would not be seen as an end
// mark, and the names would carry an invisible character.
TEST(SetupScript, CrLfLinesReadLikeLf)
{
    const SetupScript s =
        Read("Titel\r\nTavir\r\n/opt/tavir\r\n1 MB\r\nHallo\r\n##\r\n-A\r\n-B\r\n##\r\n%s/A\r\nA\r\n");
    EXPECT_EQ(s.programName, "Tavir");
    EXPECT_EQ(s.readyMessage, "Hallo\n");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].sourceName, "A");
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.items[0].command, "%s/A");
    EXPECT_EQ(s.items[0].title, "A");
}

// firstSource shows where the reader went on after the message, so a line taken too many or too
// few is noticed even when the message itself is right.
struct MessageCase {
    const char *name;
    std::string section;
    std::string message;
    std::string firstSource;  // of the file section that follows
};

// A line with a single dot stands for an empty line, while a really empty one is dropped. After 16
// lines the section is full and the next line already belongs to the files, so "-17" becomes the
// first source "17" without any end mark.
TEST(SetupScript, MessageSection)
{
    std::string seventeen;
    for (int i = 1; i <= 16; ++i)
        seventeen += "Zeile " + std::to_string(i) + "\n";
    std::string expected16 = seventeen;
    const MessageCase cases[] = {
        {"dot and text lines", "Hallo\n.\nEnde\n##\n-A\n-B\n##\n", "Hallo\n\nEnde\n", "A"},
        {"empty line adds nothing", "Hallo\n\nEnde\n##\n-A\n-B\n##\n", "Hallo\nEnde\n", "A"},
        {"16 lines need no end mark", seventeen + "-A\n-B\n##\n", expected16, "A"},
        {"17th line starts the files", seventeen + "-17\n-T\n##\n", expected16, "17"},
        {"end mark at once", "##\n-A\n-B\n##\n", "", "A"},
    };
    for (const MessageCase &c : cases) {
        const SetupScript s = Read(Head + c.section);
        EXPECT_EQ(s.readyMessage, c.message) << c.name;
        ASSERT_FALSE(s.files.empty()) << c.name;
        EXPECT_EQ(s.files[0].sourceName, c.firstSource) << c.name;
    }
}

// The first character of each line is a marker and is cut off. An "x" before the source makes the
// entry shared; "-" does not. The marker before the target is dropped without effect:
// "-LIBRARY.DLL" still belongs to a shared entry.
TEST(SetupScript, FileEntries)
{
    const SetupScript s = Read(Head + "##\nxLIBRARY.DL_\n-LIBRARY.DLL\n-Tavir_\n Tavir\n##\n");
    ASSERT_EQ(s.files.size(), 2u);
    EXPECT_TRUE(s.files[0].shared);
    EXPECT_EQ(s.files[0].sourceName, "LIBRARY.DL_");
    EXPECT_EQ(s.files[0].targetName, "LIBRARY.DLL");
    EXPECT_FALSE(s.files[1].shared);
    EXPECT_EQ(s.files[1].sourceName, "Tavir_");
    EXPECT_EQ(s.files[1].targetName, "Tavir");
}

// The limit counts entries, each of two lines. The lines left over keep their "-" when read as an
// item, because item lines have no marker to remove.
TEST(SetupScript, FileSectionStopsAfter32Entries)
{
    std::string files;
    for (int i = 0; i < 33; ++i)
        files += "-F" + std::to_string(i) + "\n-T" + std::to_string(i) + "\n";
    // Without an end mark the 33rd entry is read as the first item.
    const SetupScript s = Read(Head + "##\n" + files);
    ASSERT_EQ(s.files.size(), 32u);
    EXPECT_EQ(s.files[31].sourceName, "F31");
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.items[0].command, "-F32");
    EXPECT_EQ(s.items[0].title, "-T32");
}

// The end of the text acts as an end mark. Without that check the reader would go on adding pairs
// of empty names up to the limit.
TEST(SetupScript, ScriptEndingInsideTheFileSectionAddsNoEmptyEntries)
{
    const SetupScript s = Read(Head + "##\n-A\n-B\n");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].targetName, "B");
}

// Of the 301 characters 254 are kept, the marker and 253 letters. The other 47 must be skipped up
// to the line break, or they would be taken for the target name in place of "B".
TEST(SetupScript, LongLinesAreCutAndTheirRestSkipped)
{
    const std::string longName(300, 'n');
    const SetupScript s = Read(Head + "##\n-" + longName + "\n-B\n##\n");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].sourceName, std::string(253, 'n'));
    EXPECT_EQ(s.files[0].targetName, "B");
}

// Each expected item is a pair of command and title.
struct ItemCase {
    const char *name;
    std::string section;
    std::vector<std::pair<std::string, std::string>> items;
};

// An item needs both its lines, and an empty title ends the list even if more follow, so B and C
// are dropped. A last title counts without its line break.
TEST(SetupScript, ItemSectionEnds)
{
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += "%s/P" + std::to_string(i) + "\nP" + std::to_string(i) + "\n";
    const ItemCase cases[] = {
        {"end mark without line break", "%s/Tavir\nTavir\n##", {{"%s/Tavir", "Tavir"}}},
        {"end mark with line break", "%s/Tavir\nTavir\n##\n", {{"%s/Tavir", "Tavir"}}},
        {"end of file", "%s/Tavir\nTavir\n", {{"%s/Tavir", "Tavir"}}},
        {"last title without line break", "%s/Tavir\nTavir", {{"%s/Tavir", "Tavir"}}},
        {"empty title ends the list", "%s/A\nA\n%s/B\n\n%s/C\nC\n", {{"%s/A", "A"}}},
        {"no items", "##", {}},
    };
    for (const ItemCase &c : cases) {
        // The two end marks leave message and files empty, so the section of the case starts
        // directly at the items.
        const SetupScript s = Read(Head + "##\n##\n" + c.section);
        ASSERT_EQ(s.items.size(), c.items.size()) << c.name;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(s.items[i].command, c.items[i].first) << c.name;
            EXPECT_EQ(s.items[i].title, c.items[i].second) << c.name;
        }
    }
    // 33 complete items are given and the last is cut off, the same limit as for files.
    EXPECT_EQ(Read(Head + "##\n##\n" + many).items.size(), 32u);
}

}  // namespace
}  // namespace setup
