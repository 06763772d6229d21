// Profile (INI) files: lookups without regard to case, defaults for what is
// missing, numbers, and writes that keep the rest of the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/profile.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {}  // namespace

TEST(Profile, LookupIgnoresCaseAndTrimsValues)
{
    TestDir dir;
    const std::string ini = dir.path() + "/T.INI";
    writeAll(ini, "; comment\n[Settings]\n  StandardView = 1  \nName=\"  quoted  \"\nEmpty=\"\"\nOne=\x01\n[Other]\n"
                  "StandardView=7\n");
    EXPECT_EQ(GetPrivateProfileString("settings", "standardview", "x", ini), "1");
    EXPECT_EQ(GetPrivateProfileString("SETTINGS", "Name", "x", ini), "  quoted  ");
    EXPECT_EQ(GetPrivateProfileString("Settings", "Empty", "x", ini), "");
    EXPECT_EQ(GetPrivateProfileString("Settings", "One", "x", ini), "\x01");
    EXPECT_EQ(GetPrivateProfileString("Other", "StandardView", "x", ini), "7");
    EXPECT_EQ(GetPrivateProfileString("Settings", "Missing", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Nowhere", "StandardView", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Settings", "StandardView", "def", dir.path() + "/none.ini"), "def");
}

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
    EXPECT_EQ(readAll(ini), "[SDF-Options]\nFIELD DELIMITER=59\nData Delimiter=34\n\n[Settings]\nA=1\n");

    writeAll(ini, "[A]\r\nx=1\r\n\r\n; keep me\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", ini));
    EXPECT_EQ(readAll(ini), "[A]\r\nx=1\r\nz=3\r\n\r\n; keep me\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(DeletePrivateProfileKey("B", "y", ini));
    EXPECT_EQ(GetPrivateProfileString("B", "y", "gone", ini), "gone");
}

TEST(Profile, FolderFollowsXdgConfigHome)
{
    TestDir dir;
    ScopedEnv env("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(TavirIniPath(), dir.path() + "/tavir/TAVIR.INI");
    EXPECT_EQ(WinIniPath(), dir.path() + "/tavir/WIN.INI");
    ASSERT_TRUE(WriteProfileString("Extensions", "tvx", "Tavir ^.tvx"));
    EXPECT_EQ(GetProfileString("extensions", "TVX", ""), "Tavir ^.tvx");
}
