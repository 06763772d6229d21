#pragma once
// The menu group for the installed program: the user picks a group (or none)
// from the program name, "-Keine-" and the existing groups, and the group is
// created, shown and given the script's items.
#include "SetupScript.h"
#include "progman.h"

#include <string>
#include <vector>

namespace setup {

class GroupChooser {
public:
    virtual ~GroupChooser() = default;
    // The chosen group, empty for none. groupList is the program manager's
    // answer (names each followed by "\r\n"), empty when there was none.
    virtual std::string ChooseGroup(const std::string &programName, const std::string &groupList) = 0;
};

// The dialog's entries: the program name, "-Keine-", then each listed group
// except one named exactly like the program.
std::vector<std::string> GroupChoices(const std::string &programName, const std::string &groupList);

// The execute commands: create and show the group, then one AddItem per item
// with its command pattern filled with the target directory.
std::string GroupCommands(const std::string &group, const std::vector<ItemEntry> &items, const std::string &targetDir);

// Asks for the group and sends the commands; a service that is missing (no
// home folder) still lets the user choose, and then nothing is created.
void CreateProgramGroup(const SetupScript &script, const std::string &targetDir, ProgmanService *service,
                        GroupChooser &chooser);

}  // namespace setup
