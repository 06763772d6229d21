#pragma once
// The program manager: menu groups and their items as freedesktop menu entries
// of the user. A group is a submenu of the applications menu: its name in a
// .directory file, its items in .desktop files, and a merged menu file that
// puts them together. Groups made by earlier installations are found again by
// their .directory files.
//
// It takes the classic execute commands, one after another in one text:
//   [CreateGroup("name")]        creates the group or opens an existing one
//   [ShowGroup("name", 1)]       the group must exist (menus show themselves)
//   [AddItem ("line", "title")]  adds an item running the command line to the open group
// A quoted argument takes a backslash before '"' and '\' (ProgmanArgument).
#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr const char *ProgmanName = "PROGMAN";  // service, topic and the item listing the groups

struct MenuPaths {
    std::string applications;  // $XDG_DATA_HOME/applications
    std::string directories;   // $XDG_DATA_HOME/desktop-directories
    std::string mergedMenus;   // $XDG_CONFIG_HOME/menus/applications-merged

    // From XDG_DATA_HOME and XDG_CONFIG_HOME, or ~/.local/share and ~/.config
    // where they are unset or not absolute; nothing without a home folder.
    static std::optional<MenuPaths> FromEnvironment();
};

class ProgmanService {
public:
    explicit ProgmanService(MenuPaths paths);

    // For the item "PROGMAN": the names of the existing groups, each followed
    // by "\r\n"; nothing for any other item.
    std::optional<std::string> Request(const std::string &item) const;

    // Carries out the commands in order; false at the first one that is
    // malformed, unknown or fails (the ones before it stay done).
    bool Execute(const std::string &commands);

    // File names used for a group and its items (for tests and for finding them).
    static std::string GroupFileStem(const std::string &group);

private:
    bool CreateGroup(const std::string &name);
    bool AddItem(const std::string &commandLine, const std::string &title);
    bool GroupExists(const std::string &name) const;
    bool WriteMenu(const std::string &group, const std::string &desktopFile) const;

    MenuPaths paths_;
    std::string openGroup_;
};

// text as a quoted argument's contents.
std::string ProgmanArgument(const std::string &text);

}  // namespace setup
