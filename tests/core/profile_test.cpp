// Profile (INI) files: lookups without regard to case, defaults for what is
// missing, numbers, and writes that keep the rest of the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/profile.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {}  // namespace

// Writes small INI texts to a test folder and checks what the profile functions read from them and
// leave in them. The free functions take a path with each call, while ProfileFile loads once,
// answers from memory and collects changes until Save merges them into the file. Exact file texts
// are compared, because key order, comments, blank lines and line ends are part of what must
// survive. Each test has its own folder, so no state passes between them.
TEST(Profile, LookupIgnoresCaseAndTrimsValues)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "; comment\n[Settings]\n  StandardView = 1  \nName=\"  quoted  \"\nEmpty=\"\"\nOne=\x01\n[Other]\n"
                  "StandardView=7\n");
    EXPECT_EQ(GetPrivateProfileString("settings", "standardview", "x", ini), "1");
    EXPECT_EQ(GetPrivateProfileString("SETTINGS", "Name", "x", ini), "  quoted  ");
    // A key that is present but empty gives the empty string; the default is for a missing key,
    // section or file.
    EXPECT_EQ(GetPrivateProfileString("Settings", "Empty", "x", ini), "");
    EXPECT_EQ(GetPrivateProfileString("Settings", "One", "x", ini), "\x01");
    EXPECT_EQ(GetPrivateProfileString("Other", "StandardView", "x", ini), "7");
    EXPECT_EQ(GetPrivateProfileString("Settings", "Missing", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Nowhere", "StandardView", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Settings", "StandardView", "def", dir.path() + "/none.ini"), "def");
}

// Reads digits up to the first other character, in decimal despite leading zeros ("0044" is 44).
// The default applies only to a missing key: text without leading digits gives 0, and so does
// "-5", because no sign is accepted here.
TEST(Profile, IntReadsLeadingDigits)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "[S]\na=12ab\nb=ab\nc=-5\nd=\ne=0044\nf=\x01\n");
    struct Case {
        const char *key;
        int def;
        int want;
    } cases[] = {
        {"a", 9, 12}, {"b", 9, 0}, {"c", 9, 0}, {"d", 9, 0}, {"e", 9, 44}, {"f", 9, 0}, {"missing", 9, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("S", c.key, c.def, ini), c.want) << c.key;
}

TEST(Profile, WritesKeepTheRestOfTheFile)
{
    TestDir dir;
    const std::string ini = dir.path() + "/sub/T.INI";  // the folder is created
    ASSERT_TRUE(WritePrivateProfileString("SDF-Options", "Field Delimiter", "44", ini));
    ASSERT_TRUE(WritePrivateProfileString("SDF-Options", "Data Delimiter", "34", ini));
    ASSERT_TRUE(WritePrivateProfileString("Settings", "A", "1", ini));
    ASSERT_TRUE(WritePrivateProfileString("sdf-options", "FIELD DELIMITER", "59", ini));
    // The last write found the section and key in another case. It replaced the line in place with
    // the key's new spelling, while the section heading kept its old one. A new section goes to
    // the end after a blank line.
    EXPECT_EQ(readAll(ini), "[SDF-Options]\nFIELD DELIMITER=59\nData Delimiter=34\n\n[Settings]\nA=1\n");

    writeAll(ini, "[A]\r\nx=1\r\n\r\n; keep me\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", ini));
    // The new key follows the last entry of its section, before the blank line and the comment,
    // and takes over the CR LF ends of the file.
    EXPECT_EQ(readAll(ini), "[A]\r\nx=1\r\nz=3\r\n\r\n; keep me\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(DeletePrivateProfileKey("B", "y", ini));
    EXPECT_EQ(GetPrivateProfileString("B", "y", "gone", ini), "gone");
}

TEST(Profile, FolderFollowsXdgConfigHome)
{
    TestDir dir;
    // Must be in place before the paths are asked for, since both are derived from this variable.
    ScopedEnv env("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(TavirIniPath(), dir.path() + "/tavir/TAVIR.INI");
    EXPECT_EQ(WinIniPath(), dir.path() + "/tavir/WIN.INI");
    ASSERT_TRUE(WriteWinIniString("Extensions", "tvx", "Tavir ^.tvx"));
    EXPECT_EQ(GetWinIniString("extensions", "TVX", ""), "Tavir ^.tvx");
}

// A profile held in memory: lookups answer from memory, a batch of writes is one
// rewrite, and lines another program wrote meanwhile survive the batch.
TEST(ProfileFile, BatchIsAppliedToTheFileAsItIsWhenSaved)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "[Settings]\nA=1\n; note\n[Other]\nB=2\n");
    ProfileFile file(ini);
    ASSERT_TRUE(file.Load());
    // From here to Remove the changes exist in memory only. The section is given in lower case and
    // must still find [Settings].
    file.Set("settings", "C", "3");
    file.Set("New", "D", "4");
    file.Remove("Other", "B");
    EXPECT_EQ(file.GetString("Settings", "c", ""), "3");                 // seen before the save
    EXPECT_EQ(readAll(ini), "[Settings]\nA=1\n; note\n[Other]\nB=2\n");  // not yet written
    writeAll(ini, "[Settings]\nA=9\n; note\n[Other]\nB=2\nE=5\n");       // another program
    // Save applies the three changes to the text now on disk, not to the text loaded. So A=9 and
    // E=5 survive, B goes although the other program wrote it again, and memory then shows A as 9.
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(readAll(ini), "[Settings]\nA=9\nC=3\n; note\n[Other]\nE=5\n\n[New]\nD=4\n");
    EXPECT_FALSE(file.HasChanges());
    EXPECT_EQ(file.GetString("Settings", "A", ""), "9");
}

TEST(ProfileFile, ReloadKeepsChangesNotYetSaved)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "[S]\nA=1\n");
    ProfileFile file(ini);
    file.Load();
    file.Set("S", "B", "2");
    writeAll(ini, "[S]\nA=7\n");
    // The second Load brings in A=7 from disk and lays the pending B=2 over it.
    file.Load();
    EXPECT_EQ(file.GetInt("S", "A", 0), 7);
    EXPECT_EQ(file.GetInt("S", "B", 0), 2);
}

TEST(ProfileFile, UnchangedContentIsNotRewrittenAndFailureKeepsTheBatch)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "[S]\nA=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    // Setting A to the value it already has leaves the content equal, so Save succeeds without
    // replacing the file and the inode number stays.
    ProfileFile same(ini);
    same.Load();
    same.Set("S", "A", "1");
    ASSERT_TRUE(same.Save());
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // a rewrite renames a new file over it

    // T.INI is a regular file, so no folder of that name can be made and Save must fail. The
    // change stays pending, so a later Save could still write it.
    ProfileFile blocked(dir.path() + "/T.INI/sub.ini");  // a folder that is a file
    blocked.Set("S", "A", "2");
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(blocked.HasChanges());
}

// Unlike GetPrivateProfileInt, this parser accepts a sign. A number too large for int is held at
// 0x7FFFFFFF instead of wrapping.
TEST(ProfileFile, IntegersKeepTheirSign)
{
    const struct {
        const char *text;
        int want;
    } cases[] = {{"-13", -13}, {"+7", 7}, {"12ab", 12}, {"ab", 0}, {"", 0}, {"99999999999", 0x7FFFFFFF}};
    for (const auto &c : cases)
        EXPECT_EQ(ParseProfileInt(c.text), c.want) << c.text;
}
