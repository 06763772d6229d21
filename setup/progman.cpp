/*
 * Carries out menu commands given as text and stores the result as freedesktop menu files. Execute
 * parses commands such as [CreateGroup("X")] and runs them in turn; CreateGroup sets openGroup_,
 * which later AddItem calls on the same object write to, so the group must come first. A group is
 * a .directory file with its name and a .menu file listing its items; an item is a .desktop file.
 * File names are built with Slug, and Request and GroupExists learn about groups by reading the
 * files back.
 */
#include "progman.h"

#include "commandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace setup {
namespace {

constexpr const char *FilePrefix = "setup-";

// Reduces a name to a-z, 0-9 and single hyphens, fit for a file name: "My App 2.0!" becomes
// "my-app-2-0". Bytes of non-ASCII letters count as separators, and a name with nothing usable
// becomes "item". Different names can give the same slug.
std::string Slug(const std::string &text)
{
    std::string slug;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80)
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.empty() ? "item" : slug;
}

std::string XmlText(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes DesktopString. A backslash at the very end is kept, and one before an unlisted character
// yields that character.
std::string UnescapeDesktopString(const std::string &value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Takes the first line that starts with "Name="; translated keys such as "Name[de]=" do not match.
// Nothing is returned when the file cannot be opened or has no such line.
std::optional<std::string> DesktopName(const fs::path &file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Name=", 0) == 0)
            return UnescapeDesktopString(line.substr(5));
    return std::nullopt;
}

bool WriteFile(const fs::path &path, const std::string &text)
{
    std::error_code ec;
    // The error is not checked here: without the folder, opening the temporary file fails and the
    // flush below reports it.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    // The stream is closed by the end of the block above before the rename. Renaming within one
    // folder replaces the old file in one step, so a reader finds either the old or the new text.
    fs::rename(temp, path, ec);
    return !ec;
}

std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *pw = ::getpwuid(::getuid()))
        return pw->pw_dir;
    return {};
}

std::string BaseFolder(const char *variable, const std::string &home, const char *fallback)
{
    const char *value = std::getenv(variable);
    // The base directory rules ask for absolute paths, so a relative or empty value is ignored and
    // the fallback under the home folder is used.
    if (value && value[0] == '/')
        return value;
    return home.empty() ? std::string() : home + fallback;
}

// One command "[Name(arg, ...)]" from text at pos.
struct Command {
    std::string name;
    std::vector<std::string> args;
};

// Reads "[Name(arg, ...)]" commands one after another, with blanks allowed between the parts. It
// keeps a reference to the text, which must outlive the parser. After next() has returned nothing,
// the position is somewhere inside the bad command, so parsing cannot go on.
class CommandParser {
public:
    explicit CommandParser(const std::string &text) : t_(text) {}

    bool atEnd()
    {
        skipBlanks();
        // A '\0' ends the text as well, so a terminator included in the string is not taken for a
        // bad command.
        return i_ >= t_.size() || t_[i_] == '\0';
    }
    std::optional<Command> next()
    {
        Command c;
        if (!take('['))
            return std::nullopt;
        skipBlanks();
        while (i_ < t_.size() && std::isalpha(static_cast<unsigned char>(t_[i_])))
            c.name += t_[i_++];
        if (c.name.empty() || !take('('))
            return std::nullopt;
        // "Name()" is handled apart because argument() would return one empty argument for it.
        if (!take(')')) {
            do {
                auto arg = argument();
                if (!arg)
                    return std::nullopt;
                c.args.push_back(*arg);
            } while (take(','));
            if (!take(')'))
                return std::nullopt;
        }
        if (!take(']'))
            return std::nullopt;
        return c;
    }

private:
    void skipBlanks()
    {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n'))
            ++i_;
    }
    bool take(char c)
    {
        skipBlanks();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    std::optional<std::string> argument()
    {
        skipBlanks();
        std::string arg;
        if (i_ < t_.size() && t_[i_] == '"') {
            for (++i_; i_ < t_.size() && t_[i_] != '"'; ++i_) {
                if (t_[i_] == '\\' && i_ + 1 < t_.size())
                    ++i_;
                arg += t_[i_];
            }
            // Does two jobs: reaching the end of the text means the closing quote is absent,
            // otherwise the index steps past that quote.
            if (i_++ >= t_.size())
                return std::nullopt;
            return arg;
        }
        // An unquoted argument runs to the next ',' or ')', so text holding either must be quoted.
        // Blanks inside it stay, blanks at its end are cut.
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != ')')
            arg += t_[i_++];
        while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t'))
            arg.pop_back();
        return arg;
    }

    const std::string &t_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<MenuPaths> MenuPaths::FromEnvironment()
{
    const std::string home = HomeFolder();
    const std::string data = BaseFolder("XDG_DATA_HOME", home, "/.local/share");
    const std::string config = BaseFolder("XDG_CONFIG_HOME", home, "/.config");
    // An empty base would turn the paths below into ones at the root of the file system.
    if (data.empty() || config.empty())
        return std::nullopt;
    return MenuPaths{data + "/applications", data + "/desktop-directories", config + "/menus/applications-merged"};
}

ProgmanService::ProgmanService(MenuPaths paths) : paths_(std::move(paths)) {}

std::string ProgmanService::GroupFileStem(const std::string &group)
{
    return FilePrefix + Slug(group);
}

std::optional<std::string> ProgmanService::Request(const std::string &item) const
{
    if (item != ProgmanName)
        return std::nullopt;
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code a folder that does not exist yet gives no entries instead of an
    // exception, and the list stays empty.
    for (const auto &e : fs::directory_iterator(paths_.directories, ec))
        if (e.path().extension() == ".directory" && e.path().filename().string().rfind(FilePrefix, 0) == 0)
            files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the list the same from call to call.
    std::sort(files.begin(), files.end());
    std::string list;
    for (const fs::path &f : files)
        if (auto name = DesktopName(f))
            list += *name + "\r\n";
    return list;
}

// Commands take effect as they are read, so a failure in the third leaves the first two done.
// Names are case-sensitive, surplus arguments are ignored, and an unknown name or too few
// arguments counts as failure.
bool ProgmanService::Execute(const std::string &commands)
{
    CommandParser parser(commands);
    while (!parser.atEnd()) {
        const auto c = parser.next();
        if (!c)
            return false;
        bool ok = false;
        if (c->name == "CreateGroup" && !c->args.empty())
            ok = CreateGroup(c->args[0]);
        else if (c->name == "ShowGroup" && !c->args.empty())
            ok = GroupExists(c->args[0]);
        else if (c->name == "AddItem" && c->args.size() >= 2)
            ok = AddItem(c->args[0], c->args[1]);
        if (!ok)
            return false;
    }
    return true;
}

bool ProgmanService::GroupExists(const std::string &name) const
{
    const auto n = DesktopName(fs::path(paths_.directories) / (GroupFileStem(name) + ".directory"));
    // The stored name decides, not the file's presence: "My App" and "my-app" share the same file.
    return n && *n == name;
}

bool ProgmanService::CreateGroup(const std::string &name)
{
    if (name.empty())
        return false;
    // Set before the check below so that items can also be added to a group that already exists.
    openGroup_ = name;
    if (GroupExists(name))
        return true;
    const std::string stem = GroupFileStem(name);
    return WriteFile(fs::path(paths_.directories) / (stem + ".directory"),
                     "[Desktop Entry]\nType=Directory\nName=" + DesktopString(name) + "\n") &&
           WriteMenu(name, {});
}

bool ProgmanService::AddItem(const std::string &commandLine, const std::string &title)
{
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    // Items need a group opened earlier, and the first word is used below, so there must be one.
    if (openGroup_.empty() || words.empty())
        return false;
    std::string entry =
        "[Desktop Entry]\nType=Application\nName=" + DesktopString(title) + "\nExec=" + DesktopExec(words) + "\n";
    const fs::path program(words.front());
    // Path is the folder the program starts in; a bare program name gives no folder to put there.
    if (program.is_absolute())
        entry += "Path=" + DesktopString(program.parent_path().string()) + "\n";
    entry += "Terminal=false\n";
    // Title "Read Me" in group "My App" gives setup-my-app-read-me.desktop. Adding the same title
    // again replaces that file.
    const std::string file = GroupFileStem(openGroup_) + "-" + Slug(title) + ".desktop";
    return WriteFile(fs::path(paths_.applications) / file, entry) && WriteMenu(openGroup_, file);
}

// The merged menu of a group lists every item file added to it so far.
bool ProgmanService::WriteMenu(const std::string &group, const std::string &desktopFile) const
{
    const std::string stem = GroupFileStem(group);
    const fs::path menu = fs::path(paths_.mergedMenus) / (stem + ".menu");
    std::set<std::string> files;
    {
        std::ifstream in(menu);
        std::string line;
        const std::string open = "<Filename>", close = "</Filename>";
        // Relies on the layout written below, one Filename element per line. With a at 6 and b at
        // 25 the name has 25 - 6 - 10 = 9 characters. Changing the layout would lose the earlier
        // items at the next rewrite.
        while (std::getline(in, line)) {
            const auto a = line.find(open), b = line.find(close);
            if (a != std::string::npos && b != std::string::npos && b > a)
                files.insert(line.substr(a + open.size(), b - a - open.size()));
        }
    }
    if (!desktopFile.empty())
        files.insert(desktopFile);
    std::ostringstream xml;
    xml << "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
           "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n"
        << "    <Name>" << XmlText(group) << "</Name>\n"
        << "    <Directory>" << stem << ".directory</Directory>\n    <Include>\n";
    // Names made by AddItem hold letters, digits, hyphens and a dot, so they need no XML escaping,
    // unlike the group name.
    for (const std::string &f : files)
        xml << "      <Filename>" << f << "</Filename>\n";
    xml << "    </Include>\n  </Menu>\n</Menu>\n";
    return WriteFile(menu, xml.str());
}

// Prepares text for use between double quotes in a command; the caller adds the quotes.
// CommandParser takes this layer off again, so a command line with its own quotes reaches
// SplitCommandLine unchanged.
std::string ProgmanArgument(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace setup
