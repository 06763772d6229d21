// Menu entries: the XDG folders, groups of earlier installations offered
// again, the execute commands carried out as .directory, .desktop and merged
// menu files, command lines that stay one program with its words whatever the
// target directory holds, and texts that cannot add a second command.
#include "commandLine.h"
#include "programGroup.h"
#include "progman.h"
#include "testSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace setup {
namespace {

using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

// A user's home in a temporary folder. The order of the members matters: root supplies the paths,
// and the three variables must be set before service reads them through FromEnvironment. With HOME
// set the optional holds a value, so it is dereferenced unchecked.
struct Home {
    TempDir root;
    ScopedEnv home{"HOME", root.file("home")};
    ScopedEnv data{"XDG_DATA_HOME", root.file("data")};
    ScopedEnv config{"XDG_CONFIG_HOME", root.file("config")};
    ProgmanService service{*MenuPaths::FromEnvironment()};

    // The title must be given as it appears in the file name, in lower case: "Tavir" and "tavir"
    // lead to setup-tavir-tavir.desktop. The group may keep its capitals, as GroupFileStem
    // converts it.
    std::string desktop(const std::string &group, const std::string &title) const
    {
        return root.file("data/applications/" + ProgmanService::GroupFileStem(group) + "-" + title + ".desktop");
    }
    std::string menu(const std::string &group) const
    {
        return root.file("config/menus/applications-merged/" + ProgmanService::GroupFileStem(group) + ".menu");
    }
};

// The words a POSIX shell makes of an Exec value once the desktop entry's own
// string escapes and "%%" are undone: an independent reading of the quoting.
std::vector<std::string> ShellWords(const std::string &exec)
{
    std::string value;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char c = exec[++i];
            // A backslash before any other character yields that character. An Exec text with two
            // backslashes before $HOME becomes one backslash before $HOME, which the shell then
            // reads as a plain dollar sign.
            value += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
        } else if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
            value += exec[++i];
        else
            value += exec[i];
    }
    TempDir dir;
    const std::string script = dir.file("words.sh"), out = dir.file("out");
    // The value goes into a script file, so that one shell reads it and no outer one changes it
    // first. Each word is ended by a zero byte, which no word can contain, so blanks, tabs and
    // line breaks inside a word survive. The option -f keeps the result independent of the files
    // on the disk.
    test::WriteBytes(script, "for a in " + value + "; do printf '%s\\0' \"$a\"; done > '" + out + "'\n");
    EXPECT_EQ(std::system(("/bin/sh -f '" + script + "'").c_str()), 0) << exec;
    const std::string bytes = ReadBytes(out).value_or("");
    std::vector<std::string> words;
    std::size_t at = 0;
    // The last word has its zero byte too, so no extra word arises at the end, while an empty word
    // between two zero bytes is kept.
    for (std::size_t z; (z = bytes.find('\0', at)) != std::string::npos; at = z + 1)
        words.push_back(bytes.substr(at, z - at));
    return words;
}

std::string KeyOf(const std::string &file, const std::string &key)
{
    const std::string text = ReadBytes(file).value_or("");
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return "<none>";
    // Skips the line break, the key and "=": for "Name" that is 6 characters. If the value ends
    // the file, the length computed below becomes huge and substr stops at the end of the text.
    const auto start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// The inner block ends before the same two variables are set again, so its settings are gone by
// then. One variable is unset and the other relative, which covers both reasons for falling back
// to HOME.
TEST(MenuPaths, XdgFoldersOrTheirDefaults)
{
    TempDir root;
    ScopedEnv home("HOME", root.file("h"));
    {
        ScopedEnv data("XDG_DATA_HOME", std::nullopt), config("XDG_CONFIG_HOME", std::string("relative/ignored"));
        const auto p = MenuPaths::FromEnvironment();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->applications, root.file("h/.local/share/applications"));
        EXPECT_EQ(p->directories, root.file("h/.local/share/desktop-directories"));
        EXPECT_EQ(p->mergedMenus, root.file("h/.config/menus/applications-merged"));
    }
    ScopedEnv data("XDG_DATA_HOME", root.file("d")), config("XDG_CONFIG_HOME", root.file("c"));
    const auto p = MenuPaths::FromEnvironment();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->applications, root.file("d/applications"));
    EXPECT_EQ(p->mergedMenus, root.file("c/menus/applications-merged"));
}

// Tavir exists as a group but is offered once, as the program's own entry, and the others keep the
// order of the list. Names are compared with their case, so a program "tavir" gets the group
// "Tavir" as a further choice. The groups come from real commands, which ties the parser to the
// format Request writes.
TEST(ProgramGroup, ChoicesOfferEarlierGroupsWithoutASecondProgramEntry)
{
    Home h;
    for (const char *g : {"Hauptgruppe", "Zubehör", "Tavir"})
        ASSERT_TRUE(h.service.Execute("[CreateGroup(\"" + std::string(g) + "\")]"));
    const std::string list = h.service.Request(ProgmanName).value_or("");
    EXPECT_EQ(GroupChoices("Tavir", list), (std::vector<std::string>{"Tavir", "-Keine-", "Hauptgruppe", "Zubehör"}));
    EXPECT_EQ(GroupChoices("Tavir", ""), (std::vector<std::string>{"Tavir", "-Keine-"}));
    EXPECT_EQ(GroupChoices("tavir", "Tavir\r\n"), (std::vector<std::string>{"tavir", "-Keine-", "Tavir"}));
    EXPECT_FALSE(h.service.Request("OTHER"));
}

// The empty title of the second item ends the list, so the third is left out although it is
// complete.
TEST(ProgramGroup, CommandsFillTheTargetDirectory)
{
    const std::vector<ItemEntry> items{{"%s/PROG", "Prog"}, {"%s/TWO", ""}, {"%s/THREE", "Three"}};
    EXPECT_EQ(GroupCommands("Prog", items, "/opt/PROG"),
              "[CreateGroup(\"Prog\")][ShowGroup(\"Prog\", 1)][AddItem (\"/opt/PROG/PROG\", \"Prog\")]");
}

// Gives a prepared answer and keeps the list it was offered. Left empty, the answer means that no
// group is wanted.
struct Chooser : GroupChooser {
    std::string answer;
    std::string offered;
    std::string ChooseGroup(const std::string &, const std::string &list) override
    {
        offered = list;
        return answer;
    }
};

// Follows one installation from the script to the files, then a second one into the same group.
// The space in "Meine Programme" must not split the program's path, while "--help" must stay a
// word of its own.
TEST(ProgramGroup, CreatesTheMenuEntries)
{
    Home h;
    SetupScript script;
    script.programName = "Tavir";
    script.items = {{"%s/Tavir", "Tavir"}, {"%s/tavir-tool --help", "Werkzeug"}};
    Chooser chooser;
    chooser.answer = "Tavir";
    const std::string target = h.root.file("Meine Programme/Tavir");
    CreateProgramGroup(script, target, &h.service, chooser);

    EXPECT_EQ(KeyOf(h.root.file("data/desktop-directories/setup-tavir.directory"), "Name"), "Tavir");
    const std::string item = h.desktop("Tavir", "tavir");
    EXPECT_EQ(KeyOf(item, "Name"), "Tavir");
    EXPECT_EQ(KeyOf(item, "Type"), "Application");
    // Path holds the folder as it is, without the quoting that Exec needs.
    EXPECT_EQ(KeyOf(item, "Path"), target);
    EXPECT_EQ(ShellWords(KeyOf(item, "Exec")), std::vector<std::string>{target + "/Tavir"});
    EXPECT_EQ(ShellWords(KeyOf(h.desktop("Tavir", "werkzeug"), "Exec")),
              (std::vector<std::string>{target + "/tavir-tool", "--help"}));
    const std::string menu = ReadBytes(h.menu("Tavir")).value_or("");
    EXPECT_NE(menu.find("<Directory>setup-tavir.directory</Directory>"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<Filename>setup-tavir-tavir.desktop</Filename>"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<Filename>setup-tavir-werkzeug.desktop</Filename>"), std::string::npos) << menu;

    // A second installation into the same group keeps the first one's items.
    Chooser again;
    again.answer = "Tavir";
    script.items = {{"%s/Other", "Anderes"}};
    CreateProgramGroup(script, target, &h.service, again);
    // The second run is offered the group made by the first. Its script no longer names the
    // earlier item, so that item can be in the new menu file only if the existing entries were
    // kept.
    EXPECT_EQ(again.offered, "Tavir\r\n");
    const std::string menu2 = ReadBytes(h.menu("Tavir")).value_or("");
    EXPECT_NE(menu2.find("setup-tavir-tavir.desktop"), std::string::npos) << menu2;
    EXPECT_NE(menu2.find("setup-tavir-anderes.desktop"), std::string::npos) << menu2;
}

// Tries both ways to end up without a group: an empty answer, and an answer with no service to
// carry it out. Even the data and config folders must be absent, so setting up a service or
// requesting the list may not create them.
TEST(ProgramGroup, NoGroupSendsNothing)
{
    Home h;
    SetupScript script;
    script.programName = "Tavir";
    script.items = {{"%s/Tavir", "Tavir"}};
    Chooser none;
    CreateProgramGroup(script, "/opt/tavir", &h.service, none);
    EXPECT_FALSE(fs::exists(h.root.file("data")));
    EXPECT_FALSE(fs::exists(h.root.file("config")));
    Chooser unanswered;
    unanswered.answer = "Tavir";
    CreateProgramGroup(script, "/opt/tavir", nullptr, unanswered);
    EXPECT_EQ(unanswered.offered, "");
    EXPECT_FALSE(fs::exists(h.root.file("data")));
}

// Every folder holds something that a shell, the desktop entry format or the command text could
// misread, apart from the plain first one. Whatever it is, the result must be two words, the whole
// path and "-x". The "%s" in "/opt/100%s done" must also survive the filling of the pattern, so
// inserted text may not be searched again.
TEST(ProgramGroup, TargetDirectoriesStayOneWord)
{
    const char *dirs[] = {
        "/opt/plain",      "/opt/with space", "/opt/quote\"d",  "/opt/back\\slash", "/opt/$HOME",   "/opt/`id`",
        "/opt/a;rm -rf b", "/opt/100%s done", "/opt/tab\there", "/opt/'single'",    "/opt/a|b&c>d", "/opt/*?#()~<x",
    };
    for (const char *dir : dirs) {
        Home h;
        SetupScript script;
        script.programName = "P";
        script.items = {{"%s/PROG -x", "Prog"}};
        Chooser chooser;
        chooser.answer = "P";
        CreateProgramGroup(script, dir, &h.service, chooser);
        EXPECT_EQ(ShellWords(KeyOf(h.desktop("P", "prog"), "Exec")),
                  (std::vector<std::string>{std::string(dir) + "/PROG", "-x"}))
            << dir;
    }
}

// The title and the group name each contain the characters that would close their argument and
// begin another command. If the quoting failed, a second group or item would appear as an
// additional file.
TEST(ProgramGroup, ScriptTextsCannotAddCommands)
{
    Home h;
    SetupScript script;
    script.programName = "P";
    script.items = {{"%s/PROG", "Prog\")][AddItem (\"/bin/evil\", \"Evil"}};
    Chooser chooser;
    chooser.answer = "P\")][CreateGroup(\"Other";
    CreateProgramGroup(script, "/opt/p", &h.service, chooser);
    std::vector<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(h.root.path()))
        if (e.is_regular_file())
            files.push_back(e.path().filename().string());
    EXPECT_EQ(files.size(), 3u);  // one .directory, one .desktop, one .menu
    const auto list = h.service.Request(ProgmanName).value_or("");
    // The name comes back with its quotes and brackets, so the escaping is fully undone when the
    // command is read, and the .directory file keeps the text intact.
    EXPECT_EQ(list, "P\")][CreateGroup(\"Other\r\n");
    for (const auto &e : fs::recursive_directory_iterator(h.root.path()))
        if (e.path().extension() == ".desktop") {
            EXPECT_EQ(KeyOf(e.path(), "Name"), "Prog\")][AddItem (\"/bin/evil\", \"Evil");
            EXPECT_EQ(ShellWords(KeyOf(e.path(), "Exec")), std::vector<std::string>{"/opt/p/PROG"});
        }
}

// Each text gets a fresh home, since a group left by an earlier one could let a later command
// succeed. In the second case CreateGroup itself is valid, yet the unknown command after it must
// make the whole call fail.
TEST(Progman, MalformedCommandsFail)
{
    const char *bad[] = {
        "[AddItem (\"/bin/x\", \"X\")]",    // no open group
        "[CreateGroup(\"G\")][Unknown()]",  // unknown command
        "[CreateGroup(\"G\")",              // unfinished
        "[CreateGroup(\"G)]",               // unfinished quote
        "[ShowGroup(\"Missing\", 1)]",      // no such group
        "[CreateGroup(\"\")]",              // empty name
        "CreateGroup(\"G\")",               // no brackets
    };
    for (const char *commands : bad) {
        Home h;
        EXPECT_FALSE(h.service.Execute(commands)) << commands;
    }
}

// An empty word survives only if it is written as a pair of quotes, and a tab only if it is quoted
// like a blank.
TEST(CommandLine, WordsSurviveJoinAndSplit)
{
    const std::vector<std::vector<std::string>> cases = {
        {"/bin/prog"}, {"/a b/prog", "-x"}, {"quote\"d", "back\\slash"}, {"", "empty first"}, {"tab\tin"},
    };
    for (const auto &words : cases)
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(words)), words) << JoinCommandLine(words);
    // Quotes may begin in the middle of a word, so d"e f"g is the single word "de fg". Runs of
    // blanks, also at both ends, add no empty words.
    EXPECT_EQ(SplitCommandLine("  a   \"b c\"  d\"e f\"g "), (std::vector<std::string>{"a", "b c", "de fg"}));
}

}  // namespace
}  // namespace setup
