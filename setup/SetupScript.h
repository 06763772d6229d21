#pragma once
// The install script SETUP.INF: line 1 is a free title, lines 2 to 4 give the
// program name, the default target directory and the disk space text, then come
// the closing message, the files to install and the menu items, each section
// starting on the line after the one where the previous section stopped.
#include <istream>
#include <string>
#include <vector>

namespace setup {

inline constexpr int MaxMessageLines = 16;
inline constexpr int MaxFiles = 32;
inline constexpr int MaxItems = 32;
inline constexpr std::size_t MaxLineLength = 254;  // longer lines are cut, the rest of the line is skipped
inline constexpr const char *SectionEnd = "##";
inline constexpr char SharedMarker = 'x';

struct FileEntry {
    std::string sourceName;  // the name in the distribution folder, possibly compressed
    std::string targetName;  // the name after installation
    bool shared = false;     // marker "x": goes where shared files belong
};

struct ItemEntry {
    std::string command;  // every "%s" stands for the target directory
    std::string title;
};

struct SetupScript {
    std::string programName;
    std::string defaultDirectory;
    std::string diskSpace;
    std::string readyMessage;  // each line followed by "\n"; a line "." gives an empty line
    std::vector<FileEntry> files;
    std::vector<ItemEntry> items;  // ends before the first entry with an empty title
};

// Reads a script. Lines end with "\n" or "\r\n"; the end of the text reads as
// empty lines. The message section takes at most 16 lines and ends early at
// "##"; the file section takes at most 32 entries and ends at "##" or at the end
// of the text; the item section takes at most 32 entries and ends at a last line
// "##" without line break, at an entry without title, or at the end of the text.
SetupScript ReadSetupScript(std::istream &in);

}  // namespace setup
