#include "formats/settings.h"

#include <string>

#include "platform/profile.h"

namespace tavir {
namespace {

constexpr const char *kSdfSection = "SDF-Options";

// The key's value as a character; a missing key is written with def first.
char delimiterSetting(const char *key, int def)
{
    const std::string ini = TavirIniPath();
    // A stored value is never negative (a negative text reads as 0), so -1 means missing.
    int value = GetPrivateProfileInt(kSdfSection, key, -1, ini);
    if (value < 0) {
        WritePrivateProfileString(kSdfSection, key, std::to_string(def), ini);
        value = def;
    }
    return static_cast<char>(static_cast<unsigned char>(value & 0xFF));
}

}  // namespace

OemCodePage OemCodePageSetting()
{
    return GetPrivateProfileInt("Settings", "OemCodePage", 850, TavirIniPath()) == 437 ? OemCodePage::Cp437
                                                                                       : OemCodePage::Cp850;
}

SdfDelimiters SdfDelimiterSettings()
{
    SdfDelimiters d;
    d.field = delimiterSetting("Field Delimiter", 44);
    d.data = delimiterSetting("Data Delimiter", 34);
    return d;
}

}  // namespace tavir
