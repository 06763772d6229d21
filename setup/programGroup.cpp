/*
 * Turns the user's choice of a menu group into one text of execute commands for the program
 * manager. CreateProgramGroup sets the order: it requests the group list, lets the chooser answer,
 * and hands the text built by GroupCommands to Execute. GroupChoices splits the same list into
 * entries to choose from.
 */
#include "programGroup.h"

#include "commandLine.h"
#include "setupStrings.h"

namespace setup {

std::vector<std::string> GroupChoices(const std::string &programName, const std::string &groupList)
{
    std::vector<std::string> choices{programName, NoGroupText};
    std::size_t at = 0;
    while (at < groupList.size()) {
        const std::size_t cr = groupList.find('\r', at);
        const std::string name = groupList.substr(at, cr == std::string::npos ? std::string::npos : cr - at);
        if (name != programName)
            choices.push_back(name);
        if (cr == std::string::npos)
            break;
        // "A\r\n" leaves at equal to the size here, so the final line end adds no empty entry.
        at = cr + 1;
        if (at < groupList.size() && groupList[at] == '\n')
            ++at;
    }
    return choices;
}

std::string GroupCommands(const std::string &group, const std::vector<ItemEntry> &items, const std::string &targetDir)
{
    const std::string g = ProgmanArgument(group);
    std::string text = "[CreateGroup(\"" + g + "\")][ShowGroup(\"" + g + "\", 1)]";
    for (std::size_t i = 0; i < items.size() && i < MaxItems && !items[i].title.empty(); ++i) {
        // The pattern is filled before the quoting, so quotes and backslashes of the target
        // directory are escaped as well.
        const std::string line = FillCommandPattern(items[i].command, targetDir);
        text += "[AddItem (\"" + ProgmanArgument(line) + "\", \"" + ProgmanArgument(items[i].title) + "\")]";
    }
    return text;
}

void CreateProgramGroup(const SetupScript &script, const std::string &targetDir, ProgmanService *service,
                        GroupChooser &chooser)
{
    std::string list;
    if (service)
        list = service->Request(ProgmanName).value_or(std::string());
    const std::string group = chooser.ChooseGroup(script.programName, list);
    if (group.empty() || !service)
        return;
    service->Execute(GroupCommands(group, script.items, targetDir));
}

}  // namespace setup
