#pragma once
// The program's settings file TAVIR.INI: every section and key it holds, with its
// default and the range the settings dialog accepts, in one table; the settings
// the application owns as one value; and the file held in memory, read once and
// written once per batch of changes.
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/logFont.h"
#include "platform/profile.h"

namespace tavir {

// An integer key. Values read back as written (a sign counts); min and max are
// the range the settings dialog accepts.
struct IntSetting {
    const char *section;
    const char *key;
    int def;
    int min;
    int max;
};

// A text key, read with at most MaxSettingText characters.
struct TextSetting {
    const char *section;
    const char *key;
    const char *def;
};
inline constexpr size_t MaxSettingText = 259;

// A numbered list of text keys: keyFormat is a printf format of one unsigned
// number (1 to count), for example "File%u" or "Find1%.2u"; values are read with
// at most maxLength bytes.
struct ListSetting {
    const char *section;
    const char *keyFormat;
    unsigned count;
    size_t maxLength = MaxSettingText;
};

// The keys of a font section: one LOGFONT. A section whose Height reads 0 holds
// no chosen font, and its other keys are neither read nor written.
struct FontSetting {
    const char *section;
};

// --- the table ---------------------------------------------------------------
namespace setting {

inline constexpr IntSetting ThreeD{"Settings", "ThreeD", 1, 0, 1};
inline constexpr IntSetting ShowTitle{"Settings", "ShowTitle", 1, 0, 1};
inline constexpr IntSetting StartWindow{"Settings", "StartWindow", 1, 0, 1};
inline constexpr IntSetting StandardView{"Settings", "StandardView", 0, 0, 1};  // 0 form, 1 list
inline constexpr IntSetting ComPort{"Settings", "ComPort", 1, 0, 4};
inline constexpr IntSetting ToneDial{"Settings", "ToneDial", 0, 0, 1};
inline constexpr TextSetting DialPrefix{"Settings", "DialPrefix", ""};
// The main window's placement, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"; none: placed by the system.
inline constexpr TextSetting WindowPos{"Settings", "WindowPos", ""};
// The open, insert and save-as filter indexes, "%u,%u,%u"; none: all three 1.
inline constexpr TextSetting FileFilters{"Settings", "FileFilters", ""};
// Pages shown side by side in print preview.
inline constexpr IntSetting PreviewPages{"Settings", "PreviewPages", 0, 0, 32767};
// The OEM code page of dBASE and SDF files: 437, or 850 for any other value.
inline constexpr IntSetting OemCodePage{"Settings", "OemCodePage", 850, 437, 850};
// Character codes; only the low byte counts.
inline constexpr IntSetting SdfFieldDelimiter{"SDF-Options", "Field Delimiter", 44, 0, 255};
inline constexpr IntSetting SdfDataDelimiter{"SDF-Options", "Data Delimiter", 34, 0, 255};
// Full paths, as long as the system allows.
inline constexpr ListSetting RecentFiles{"Recent File List", "File%u", 4, 4096};
inline constexpr FontSetting GridFont{"GridFont"};
inline constexpr FontSetting FormFont{"FormFont"};
// The search and replace dialogs' histories, entry 01 the newest.
inline constexpr ListSetting FindText1{"Find", "Find1%.2u", 10};
inline constexpr ListSetting FindText2{"Find", "Find2%.2u", 10};
inline constexpr ListSetting ReplaceFindText{"Replace", "Find1%.2u", 10};
inline constexpr ListSetting ReplaceText{"Replace", "Replace%.2u", 10};

// The keys of a font section (section taken from the FontSetting).
inline constexpr IntSetting FontHeight{nullptr, "Height", 0, -32768, 32767};
inline constexpr IntSetting FontWeight{nullptr, "Weight", 0, 0, 1000};
inline constexpr IntSetting FontItalic{nullptr, "Italic", 0, 0, 255};
inline constexpr IntSetting FontUnderline{nullptr, "Underline", 0, 0, 255};
inline constexpr IntSetting FontPitchAndFamily{nullptr, "PitchAndFamily", 0, 0, 255};
inline constexpr TextSetting FontFaceName{nullptr, "FaceName", "System"};

}  // namespace setting

// The settings the application object owns, with the table's defaults.
struct Settings {
    int threeD = setting::ThreeD.def;
    int showTitle = setting::ShowTitle.def;
    int startWindow = setting::StartWindow.def;
    int standardView = setting::StandardView.def;
    int sdfFieldDelimiter = setting::SdfFieldDelimiter.def;
    int sdfDataDelimiter = setting::SdfDataDelimiter.def;
    int comPort = setting::ComPort.def;
    int toneDial = setting::ToneDial.def;
    std::string dialPrefix = setting::DialPrefix.def;  // Windows-1252
    LOGFONT gridFont;                                  // lfHeight 0: no chosen font
    LOGFONT formFont;

    bool operator==(const Settings &) const = default;
};

struct SdfDelimiters {
    char field = static_cast<char>(setting::SdfFieldDelimiter.def);
    char data = static_cast<char>(setting::SdfDataDelimiter.def);
};

// TAVIR.INI in memory. Reads come from memory; writes collect in memory until
// Save, which rewrites the file once.
class SettingsFile {
public:
    // The program's TAVIR.INI (TavirIniPath()), or another file. Not read yet.
    SettingsFile();
    explicit SettingsFile(std::string path);

    // Reads the file (again); changes not yet saved stay, applied over what it holds.
    void Load();
    // Writes the changes made since the last Load or Save with one rewrite. False
    // when the file cannot be written.
    bool Save();
    const ProfileFile &Profile() const { return file_; }

    int Get(const IntSetting &s) const;
    std::string Get(const TextSetting &s) const;  // at most MaxSettingText bytes
    void Set(const IntSetting &s, int value);
    void Set(const TextSetting &s, const std::string &value);
    bool Has(const IntSetting &s) const;

    // A numbered list: count entries, empty where a key is missing.
    std::vector<std::string> GetList(const ListSetting &s) const;
    // Writes every key of the list: entries[i] to number i + 1, empty values
    // beyond the entries.
    void SetList(const ListSetting &s, const std::vector<std::string> &entries);
    // Replaces the list's whole section by the non-empty entries, numbered from 1.
    void ReplaceListSection(const ListSetting &s, const std::vector<std::string> &entries);

    // A font section; lfHeight 0 when it holds no chosen font (then nothing else is read).
    LOGFONT GetFont(const FontSetting &s) const;
    // Writes Height, and the other keys only when Height is not 0.
    void SetFont(const FontSetting &s, const LOGFONT &lf);

    // The keys the application owns, in their fixed order: ThreeD, ShowTitle,
    // StartWindow, StandardView, Field Delimiter, Data Delimiter, ComPort,
    // ToneDial, DialPrefix, GridFont, FormFont. A font section without a chosen
    // font reads as stockFont.
    Settings Read(const LOGFONT &stockFont = LOGFONT{}) const;
    void Write(const Settings &settings);

    // The SDF delimiters; a missing key is written with its default (and Save
    // is called), as the document does when it reads an SDF file.
    SdfDelimiters SdfDelimitersWritingDefaults();
    tavir::OemCodePage OemPage() const;

private:
    ProfileFile file_;
};

// The document's reading settings straight from TAVIR.INI (one read each), for
// callers without a SettingsFile of their own.
tavir::OemCodePage OemCodePageSetting();
SdfDelimiters SdfDelimiterSettings();

}  // namespace tavir
