/*
 * Maps the typed setting descriptions of the table onto one profile held in memory. Load has to
 * run before reads can see what the file holds; Get, GetList and GetFont then look up a section
 * and key with the default from the description, while the setters change memory only and reach
 * the disk through Save. Read and Write move the application's whole settings value through these
 * same accessors, and the two free functions at the end work on a short-lived SettingsFile of
 * their own.
 */
#include "formats/settings.h"

#include <cstdio>

namespace tavir {
namespace {

// Builds the key by running the list's format over the number: "File%u" with 1 gives "File1",
// "Find1%.2u" with 3 gives "Find103". The format must consume exactly one unsigned argument, and a
// key longer than 63 characters is cut to fit the buffer.
std::string keyOf(const ListSetting &s, unsigned number)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, s.keyFormat, number);
    return buf;
}

}  // namespace

SettingsFile::SettingsFile() : SettingsFile(TavirIniPath()) {}

SettingsFile::SettingsFile(std::string path) : file_(std::move(path)) {}

void SettingsFile::Load()
{
    file_.Load();
}

bool SettingsFile::Save()
{
    return file_.Save();
}

int SettingsFile::Get(const IntSetting &s) const
{
    return file_.GetInt(s.section, s.key, s.def);
}

std::string SettingsFile::Get(const TextSetting &s) const
{
    // Cutting happens here, on reading; Set stores a text at its full length.
    return file_.GetString(s.section, s.key, s.def).substr(0, MaxSettingText);
}

void SettingsFile::Set(const IntSetting &s, int value)
{
    file_.Set(s.section, s.key, std::to_string(value));
}

void SettingsFile::Set(const TextSetting &s, const std::string &value)
{
    file_.Set(s.section, s.key, value);
}

// Tells a missing key from one that holds its default, which Get cannot do because it returns the
// same value for both.
bool SettingsFile::Has(const IntSetting &s) const
{
    return file_.Find(s.section, s.key).has_value();
}

// The result has s.count elements even when keys are missing, so an index i in it stands for key
// number i + 1.
std::vector<std::string> SettingsFile::GetList(const ListSetting &s) const
{
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= s.count; ++i)
        entries.push_back(file_.GetString(s.section, keyOf(s, i), "").substr(0, s.maxLength));
    return entries;
}

void SettingsFile::SetList(const ListSetting &s, const std::vector<std::string> &entries)
{
    // Entries beyond s.count are dropped. With a count of 4 and two entries, numbers 1 and 2 get
    // the entries and numbers 3 and 4 are emptied, so no older value survives at the end of the
    // list.
    for (unsigned i = 1; i <= s.count; ++i)
        file_.Set(s.section, keyOf(s, i), i <= entries.size() ? entries[i - 1] : std::string());
}

void SettingsFile::ReplaceListSection(const ListSetting &s, const std::vector<std::string> &entries)
{
    // This has to come before the Set calls, or it would take the new entries away too. Lists that
    // share a section, such as FindText1 and FindText2, would lose each other's keys here.
    file_.Remove(s.section, "");
    unsigned number = 0;
    // The number advances only for entries that are stored, so the keys have no gaps: "a", "", "b"
    // become numbers 1 and 2.
    for (const std::string &e : entries)
        if (!e.empty() && number < s.count)
            file_.Set(s.section, keyOf(s, ++number), e);
}

LOGFONT SettingsFile::GetFont(const FontSetting &s) const
{
    using namespace setting;
    LOGFONT lf;
    // Narrowing to 16 signed bits lets a height written as unsigned come back negative: 65523
    // reads as -13. The test for 0 below sees the narrowed value.
    lf.lfHeight = static_cast<int16_t>(file_.GetInt(s.section, FontHeight.key, FontHeight.def));
    if (lf.lfHeight == 0)
        return lf;
    lf.lfWeight = static_cast<int16_t>(file_.GetInt(s.section, FontWeight.key, FontWeight.def));
    lf.lfItalic = static_cast<uint8_t>(file_.GetInt(s.section, FontItalic.key, FontItalic.def));
    lf.lfUnderline = static_cast<uint8_t>(file_.GetInt(s.section, FontUnderline.key, FontUnderline.def));
    lf.lfPitchAndFamily = static_cast<uint8_t>(file_.GetInt(s.section, FontPitchAndFamily.key, FontPitchAndFamily.def));
    SetFaceName(lf, file_.GetString(s.section, FontFaceName.key, FontFaceName.def).c_str());
    return lf;
}

void SettingsFile::SetFont(const FontSetting &s, const LOGFONT &lf)
{
    using namespace setting;
    // Height is written even when it is 0, since that is what marks the section as having no
    // chosen font for GetFont.
    file_.Set(s.section, FontHeight.key, std::to_string(lf.lfHeight));
    if (lf.lfHeight == 0)
        return;
    file_.Set(s.section, FontWeight.key, std::to_string(lf.lfWeight));
    file_.Set(s.section, FontItalic.key, std::to_string(lf.lfItalic));
    file_.Set(s.section, FontUnderline.key, std::to_string(lf.lfUnderline));
    file_.Set(s.section, FontPitchAndFamily.key, std::to_string(lf.lfPitchAndFamily));
    file_.Set(s.section, FontFaceName.key, lf.lfFaceName);
}

Settings SettingsFile::Read(const LOGFONT &stockFont) const
{
    Settings s;
    s.threeD = Get(setting::ThreeD);
    s.showTitle = Get(setting::ShowTitle);
    s.startWindow = Get(setting::StartWindow);
    s.standardView = Get(setting::StandardView);
    s.sdfFieldDelimiter = Get(setting::SdfFieldDelimiter);
    s.sdfDataDelimiter = Get(setting::SdfDataDelimiter);
    s.comPort = Get(setting::ComPort);
    s.toneDial = Get(setting::ToneDial);
    s.dialPrefix = Get(setting::DialPrefix);
    s.gridFont = GetFont(setting::GridFont);
    // The replacement is made in the returned value only; the file keeps its 0 until a Write
    // stores the font that was filled in.
    if (s.gridFont.lfHeight == 0)
        s.gridFont = stockFont;
    s.formFont = GetFont(setting::FormFont);
    if (s.formFont.lfHeight == 0)
        s.formFont = stockFont;
    return s;
}

void SettingsFile::Write(const Settings &s)
{
    Set(setting::ThreeD, s.threeD);
    Set(setting::ShowTitle, s.showTitle);
    Set(setting::StartWindow, s.startWindow);
    Set(setting::StandardView, s.standardView);
    Set(setting::SdfFieldDelimiter, s.sdfFieldDelimiter);
    Set(setting::SdfDataDelimiter, s.sdfDataDelimiter);
    Set(setting::ComPort, s.comPort);
    Set(setting::ToneDial, s.toneDial);
    Set(setting::DialPrefix, s.dialPrefix);
    SetFont(setting::GridFont, s.gridFont);
    SetFont(setting::FormFont, s.formFont);
}

SdfDelimiters SettingsFile::SdfDelimitersWritingDefaults()
{
    bool added = false;
    // Has is asked first because Get would hide a missing key behind its default. After Set, the
    // Get below finds the value just stored in memory.
    auto delimiter = [&](const IntSetting &s) {
        if (!Has(s)) {
            Set(s, s.def);
            added = true;
        }
        // Keeps the low byte, so 300 (0x12C) gives 0x2C, the comma. Going through unsigned char
        // carries codes above 127 over as the same byte.
        return static_cast<char>(static_cast<unsigned char>(Get(s) & 0xFF));
    };
    SdfDelimiters d;
    d.field = delimiter(setting::SdfFieldDelimiter);
    d.data = delimiter(setting::SdfDataDelimiter);
    if (added)
        Save();
    return d;
}

tavir::OemCodePage SettingsFile::OemPage() const
{
    return Get(setting::OemCodePage) == 437 ? OemCodePage::Cp437 : OemCodePage::Cp850;
}

tavir::OemCodePage OemCodePageSetting()
{
    SettingsFile file;
    file.Load();
    return file.OemPage();
}

// Reads the file afresh, so changes another SettingsFile has not saved are not seen. Despite being
// a query, it can rewrite the file when a delimiter key is missing.
SdfDelimiters SdfDelimiterSettings()
{
    SettingsFile file;
    file.Load();
    return file.SdfDelimitersWritingDefaults();
}

}  // namespace tavir
