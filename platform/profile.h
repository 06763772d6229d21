#pragma once
// Private-profile (INI) files with the Windows semantics: sections and keys are
// found without regard to case, a missing file or key gives the default, and a
// write keeps every other line of the file as it was. Values are Windows-1252.
//
// Two files are used: the program's profile TAVIR.INI and the stand-in for the
// Windows profile, WIN.INI, both in ProfileFolder(). ProfileFile holds one of them
// in memory: it is read once, answers every lookup from memory and writes a batch
// of changes with one rewrite of the file.
#include <optional>
#include <string>
#include <vector>

namespace tavir {

// The folder that holds TAVIR.INI and the Windows-profile stand-in WIN.INI:
// $XDG_CONFIG_HOME/tavir (default ~/.config/tavir). Created on first write.
std::string ProfileFolder();
std::string TavirIniPath();  // ProfileFolder() + "/TAVIR.INI"
std::string WinIniPath();    // ProfileFolder() + "/WIN.INI"

// A profile's integer: its leading decimal digits with an optional sign ("-13" is
// -13, "12ab" 12, "ab" and "" 0), limited to the int range.
int ParseProfileInt(const std::string &text);

class ProfileFile {
public:
    // No file access yet: Load reads the file.
    explicit ProfileFile(std::string path);

    const std::string &Path() const { return path_; }
    // Reads the file into memory (again). Changes not yet saved stay and are
    // applied over what the file now holds. A missing or unreadable file reads as
    // empty; returns whether the file was read.
    bool Load();

    // The value of key in section, leading and trailing blanks removed (a value
    // in double or single quotes loses them too); nothing when section or key is missing.
    std::optional<std::string> Find(const std::string &section, const std::string &key) const;
    std::string GetString(const std::string &section, const std::string &key, const std::string &def) const;
    // ParseProfileInt of the value; def when the key is missing.
    int GetInt(const std::string &section, const std::string &key, int def) const;

    // Sets key in section to value, adding the section (at the end of the file) or
    // the key (after the section's last key) when missing. In memory until Save.
    void Set(const std::string &section, const std::string &key, const std::string &value);
    // Removes key from section; with an empty key, the whole section.
    void Remove(const std::string &section, const std::string &key);

    // Whether changes wait for Save.
    bool HasChanges() const { return !pending_.empty(); }
    // Writes the waiting changes with one rewrite of the file: the file is read
    // again first and the changes are applied to what it holds now, in the order
    // they were made, so that lines another program wrote meanwhile stay. Content
    // that would not change is not rewritten. False when the file cannot be
    // written; the changes then stay in memory (and wait for the next Save).
    bool Save();

    // The file's lines (without line ends) as they are in memory.
    const std::vector<std::string> &Lines() const { return lines_; }

private:
    struct Change {
        std::string section, key, value;
        bool remove;
    };
    void apply(const Change &c);

    std::string path_;
    std::vector<std::string> lines_;
    bool crlf_ = false;
    std::vector<Change> pending_;
};

// One lookup or write with its own read (and rewrite) of file.
std::string GetPrivateProfileString(const std::string &section, const std::string &key, const std::string &def,
                                    const std::string &file);
// The value's leading decimal digits as a number ("12ab" is 12; "ab" and a negative
// value are 0); def when the key is missing.
int GetPrivateProfileInt(const std::string &section, const std::string &key, int def, const std::string &file);
// Sets key in section to value (see ProfileFile::Set). False when the file cannot be written.
bool WritePrivateProfileString(const std::string &section, const std::string &key, const std::string &value,
                               const std::string &file);
// Removes key from section; with an empty key, removes the whole section.
bool DeletePrivateProfileKey(const std::string &section, const std::string &key, const std::string &file);

// The Windows-profile stand-in WIN.INI, one lookup or write each.
std::string GetWinIniString(const std::string &section, const std::string &key, const std::string &def);
int GetWinIniInt(const std::string &section, const std::string &key, int def);
bool WriteWinIniString(const std::string &section, const std::string &key, const std::string &value);

}  // namespace tavir
