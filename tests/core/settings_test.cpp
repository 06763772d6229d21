// The settings file: the application's settings read with the table's defaults and
// written in their fixed order, font sections, numbered lists, the SDF keys that
// reading an SDF file adds, and one rewrite for a whole batch.
#include <gtest/gtest.h>

#include "formats/settings.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// Sets only some of the members. The rest keep what LOGFONT's own initialization gives them, which
// is why the expected file further down has Underline=0.
LOGFONT font(int16_t height, const char *face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfPitchAndFamily = 34;
    SetFaceName(lf, face);
    return lf;
}

}  // namespace

TEST(Settings, MissingFileGivesTheTableDefaults)
{
    TestDir dir;
    SettingsFile file(dir.file("TAVIR.INI"));
    file.Load();
    // The stock font is the fallback that the caller hands to Read. Without font sections in the
    // file, both fonts come back equal to it.
    const LOGFONT stock = font(-12, "Stock");
    const Settings s = file.Read(stock);
    EXPECT_EQ(s.threeD, 1);
    EXPECT_EQ(s.showTitle, 1);
    EXPECT_EQ(s.startWindow, 1);
    EXPECT_EQ(s.standardView, 0);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.toneDial, 0);
    EXPECT_EQ(s.dialPrefix, "");
    EXPECT_EQ(s.sdfFieldDelimiter, 44);
    EXPECT_EQ(s.sdfDataDelimiter, 34);
    EXPECT_EQ(s.gridFont, stock);
    EXPECT_EQ(s.formFont, stock);
    EXPECT_EQ(file.OemPage(), OemCodePage::Cp850);
    EXPECT_EQ(file.Get(setting::WindowPos), "");
}

TEST(Settings, WriteKeepsTheFixedOrderAndOneRewrite)
{
    TestDir dir;
    const std::string ini = dir.file("TAVIR.INI");
    // WindowPos is not part of Settings. It is put in beforehand to show that Write leaves keys it
    // does not own in place and adds its own after them.
    writeAll(ini, "[Settings]\nWindowPos=0,1,-1,-1,-1,-1,1,2,3,4\n");
    SettingsFile file(ini);
    file.Load();
    Settings s = file.Read();
    s.threeD = 0;
    s.comPort = 3;
    s.dialPrefix = "0,";
    s.gridFont = LOGFONT{};  // height 0: no font chosen, nothing but Height written
    s.formFont = font(-16, "Arial");
    file.Write(s);
    // Write changes only the copy in memory, so the file still has its old text. All changes reach
    // the disk together in Save.
    EXPECT_EQ(readAll(ini), "[Settings]\nWindowPos=0,1,-1,-1,-1,-1,1,2,3,4\n");
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(readAll(ini), "[Settings]\nWindowPos=0,1,-1,-1,-1,-1,1,2,3,4\nThreeD=0\nShowTitle=1\nStartWindow=1\n"
                            "StandardView=0\nComPort=3\nToneDial=0\nDialPrefix=0,\n\n"
                            "[SDF-Options]\nField Delimiter=44\nData Delimiter=34\n\n"
                            "[GridFont]\nHeight=0\n\n"
                            "[FormFont]\nHeight=-16\nWeight=700\nItalic=1\nUnderline=0\nPitchAndFamily=34\n"
                            "FaceName=Arial\n");
    SettingsFile again(ini);
    again.Load();
    // A fallback font that differs from anything written shows where each font comes from:
    // formFont is read from its section, while gridFont, stored with Height=0, counts as not
    // chosen and takes the fallback.
    const Settings back = again.Read(font(-9, "Stock"));
    EXPECT_EQ(back.formFont, s.formFont);
    EXPECT_EQ(back.gridFont, font(-9, "Stock"));
    EXPECT_EQ(back.dialPrefix, "0,");
}

TEST(Settings, NamesIgnoreCaseAndTextIsCut)
{
    TestDir dir;
    const std::string ini = dir.file("TAVIR.INI");
    // Section and key names are in other cases than Write uses, and both texts are too long: 300
    // digits for the prefix and 36 characters for the face name.
    writeAll(ini, "[settings]\nstandardview=1\ndialprefix=" + std::string(300, '9') +
                      "\n[gridfont]\nheight=10\nfacename=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n"
                      "[SDF-OPTIONS]\nfield delimiter=-5\n");
    SettingsFile file(ini);
    file.Load();
    const Settings s = file.Read();
    EXPECT_EQ(s.standardView, 1);
    EXPECT_EQ(s.dialPrefix.size(), MaxSettingText);
    // 31 characters remain, the 26 letters and 5 digits, because lfFaceName holds 32 including the
    // closing zero.
    EXPECT_STREQ(s.gridFont.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    // Read hands the number over as it stands. It is not forced into the range of a character.
    EXPECT_EQ(s.sdfFieldDelimiter, -5);
}

TEST(Settings, SdfReadingWritesMissingDelimitersWithDefaults)
{
    const struct {
        const char *name;
        const char *before;
        // The stored number is reduced to a single byte: 295 - 256 = 39, the apostrophe. The file
        // itself keeps 295.
        char field, data;
        const char *after;
    } cases[] = {
        {"none", "", ',', '"', "[SDF-Options]\nField Delimiter=44\nData Delimiter=34\n"},
        {"one", "[SDF-Options]\nData Delimiter=295\n", ',', '\'',
         "[SDF-Options]\nData Delimiter=295\nField Delimiter=44\n"},
        {"both", "[SDF-Options]\nField Delimiter=59\nData Delimiter=39\n", ';', '\'',
         "[SDF-Options]\nField Delimiter=59\nData Delimiter=39\n"},
    };
    for (const auto &c : cases) {
        TestDir dir;
        const std::string ini = dir.file("TAVIR.INI");
        // With an empty text no file is created, so the first case also covers a missing settings
        // file.
        if (*c.before)
            writeAll(ini, c.before);
        SettingsFile file(ini);
        file.Load();
        // Unlike Write, this call puts the missing keys on disk itself, with no Save after it.
        // Keys already there keep their value and position, so in case "one" Field Delimiter lands
        // after Data Delimiter.
        const SdfDelimiters d = file.SdfDelimitersWritingDefaults();
        EXPECT_EQ(d.field, c.field) << c.name;
        EXPECT_EQ(d.data, c.data) << c.name;
        EXPECT_EQ(readAll(ini), c.after) << c.name;
    }
}

TEST(Settings, ListsReadAndWriteNumberedKeys)
{
    TestDir dir;
    const std::string ini = dir.file("TAVIR.INI");
    writeAll(ini, "[Find]\nFind101=alt\nFind103=drei\nFind201=zwei\n[Recent File List]\nFile1=/a\nFile2=/b\n");
    SettingsFile file(ini);
    file.Load();
    std::vector<std::string> first = file.GetList(setting::FindText1);
    // The list always has its full ten entries. A missing number gives an empty text at its own
    // index, so Find103 stays at index 2.
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0], "alt");
    EXPECT_EQ(first[1], "");
    EXPECT_EQ(first[2], "drei");
    // SetList writes all ten keys, emptying those beyond the given texts, so the old "drei" in
    // Find103 is gone. Existing keys are changed in place and new ones go to the end of the
    // section, hence Find102 after Find201.
    file.SetList(setting::FindText1, {"neu", "alt"});
    // Here the section is rebuilt instead: empty entries are skipped and the others numbered
    // without gaps, so "/a" becomes File2 and no File3 appears.
    file.ReplaceListSection(setting::RecentFiles, {"/c", "", "/a"});
    ASSERT_TRUE(file.Save());
    const std::string text = readAll(ini);
    EXPECT_NE(text.find("Find101=neu\nFind103=\nFind201=zwei\nFind102=alt\nFind104=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Find110=\n"), std::string::npos);
    EXPECT_NE(text.find("[Recent File List]\nFile1=/c\nFile2=/a\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("File3"), std::string::npos);
}
