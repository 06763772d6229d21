#pragma once
// Private-profile (INI) files with the Windows semantics: sections and keys are
// found without regard to case, a missing file or key gives the default, and a
// write keeps every other line of the file as it was. Values are Windows-1252.
#include <string>

namespace tavir {

// The folder that holds TAVIR.INI and the Windows-profile stand-in WIN.INI:
// $XDG_CONFIG_HOME/tavir (default ~/.config/tavir). Created on first write.
std::string ProfileFolder();
std::string TavirIniPath();  // ProfileFolder() + "/TAVIR.INI"
std::string WinIniPath();    // ProfileFolder() + "/WIN.INI"

// The value of key in section, leading and trailing blanks removed (a value in
// double quotes loses them too), or def when the file, section or key is missing.
std::string GetPrivateProfileString(const std::string &section, const std::string &key, const std::string &def,
                                    const std::string &file);

// The value's leading decimal digits as a number ("12ab" is 12; "ab" and a negative
// value are 0); def when the key is missing.
int GetPrivateProfileInt(const std::string &section, const std::string &key, int def, const std::string &file);

// Sets key in section to value, adding the section (at the end) or the key (at the
// section's end) when missing. Returns false when the file cannot be written.
bool WritePrivateProfileString(const std::string &section, const std::string &key, const std::string &value,
                               const std::string &file);
// Removes key from section; with an empty key, removes the whole section.
bool DeletePrivateProfileKey(const std::string &section, const std::string &key, const std::string &file);

// Windows-profile stand-ins (WIN.INI in ProfileFolder()).
std::string GetProfileString(const std::string &section, const std::string &key, const std::string &def);
int GetProfileInt(const std::string &section, const std::string &key, int def);
bool WriteProfileString(const std::string &section, const std::string &key, const std::string &value);

}  // namespace tavir
