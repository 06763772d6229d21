/*
 * Reads and changes INI files held as a list of text lines. A lookup scans for the section header,
 * then for the key within that section's lines, and no index is kept beside the lines. A change is
 * made in the lines at once and also queued, so that Load and Save can replay the queue, in order,
 * over freshly read content. The free functions at the end build a short-lived ProfileFile for one
 * lookup or write.
 */
#include "platform/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace tavir {
namespace {

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool sameName(const std::string &a, const std::string &b)
{
    // strcasecmp stops at a zero byte, so the sizes are compared too: names that differ after such
    // a byte do not match.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Reads path's lines without their line ends; crlf tells whether the file used CR LF.
bool load(const std::string &path, std::vector<std::string> &lines, bool &crlf)
{
    lines.clear();
    crlf = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the LF, and binary mode leaves the CR in place to be found here. One
        // line with a CR is enough to set crlf for the whole file, and joined then ends every line
        // with CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            crlf = true;
        }
        lines.push_back(line);
    }
    return true;
}

std::string joined(const std::vector<std::string> &lines, bool crlf)
{
    // The last line gets a line end too, whether or not the file had one. Save builds both of its
    // texts here, so that difference alone never causes a rewrite.
    const char *eol = crlf ? "\r\n" : "\n";
    std::string text;
    for (const std::string &l : lines) {
        text += l;
        text += eol;
    }
    return text;
}

// "[name]" -> name; otherwise empty and false.
bool sectionName(const std::string &line, std::string &name)
{
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    // Text after the first closing bracket is ignored, and blanks inside the brackets do not
    // count: "[ Main ] x" has its bracket at 7, so six characters are taken and trimmed to "Main".
    name = trim(t.substr(1, close - 1));
    return true;
}

// "key=value" -> key and value (trimmed); comments and other lines give false.
bool keyLine(const std::string &line, std::string &key, std::string &value)
{
    std::string t = trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    // The first equals sign divides the line, so a value may hold more of them: "a = b=c" gives
    // key "a" and value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the first section named section's body; begin is
// -1 when there is no such section.
void findSection(const std::vector<std::string> &lines, const std::string &section, int &header, int &end)
{
    header = -1;
    // Stays at the line count when no later header follows, so the last section runs to the end of
    // the file.
    end = static_cast<int>(lines.size());
    std::string name;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (!sectionName(lines[i], name))
            continue;
        // Once the section is found, the next header of any name closes it. A second section with
        // the same name is therefore never searched or changed.
        if (header >= 0) {
            end = i;
            return;
        }
        if (sameName(name, section))
            header = i;
    }
}

// Returns the line index of the first match, or -1. Callers make sure that header is not -1 first,
// as the search starts on the line after it; value may be null when just the index is wanted.
int findKey(const std::vector<std::string> &lines, int header, int end, const std::string &key, std::string *value)
{
    std::string k, v;
    for (int i = header + 1; i < end; ++i)
        if (keyLine(lines[i], k, v) && sameName(k, key)) {
            if (value)
                *value = v;
            return i;
        }
    return -1;
}

bool makeFolders(const std::string &path)
{
    // The search starts at 1 to pass over the root slash, and the part after the last slash is the
    // file name, for which no folder is made. For "/a/b/c.ini" this makes "/a" and then "/a/b"; a
    // folder that already exists is no failure.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool save(const std::string &path, const std::string &text)
{
    if (!makeFolders(path))
        return false;
    // The text goes to a second file in the same folder, which then replaces the real one by
    // rename. A failed or short write thus leaves the old file as it was, and the partial one is
    // removed.
    std::string temp = path + ".new";
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression so that the file is closed even after a failed write;
    // it also reports errors from flushing buffered data.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ProfileFolder()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative or empty value is passed over, and the folder under HOME is used instead.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/tavir";
}

std::string TavirIniPath()
{
    return ProfileFolder() + "/TAVIR.INI";
}

std::string WinIniPath()
{
    return ProfileFolder() + "/WIN.INI";
}

int ParseProfileInt(const std::string &v)
{
    size_t i = 0;
    const bool negative = i < v.size() && v[i] == '-';
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        ++i;
    long long n = 0;
    // The loop ends as soon as n passes the int limit. The largest step is 2147483647 * 10 + 9,
    // which fits a long long, and the result is then cut to the limit, so very long digit runs
    // cannot overflow.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9' && n <= 0x7FFFFFFF; ++i)
        n = n * 10 + (v[i] - '0');
    n = std::min<long long>(n, 0x7FFFFFFF);
    return static_cast<int>(negative ? -n : n);
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

bool ProfileFile::Load()
{
    const bool read = load(path_, lines_, crlf_);
    // The new lines replace those that held the unsaved changes, so the changes must be made
    // again.
    for (const Change &c : pending_)
        apply(c);
    return read;
}

std::optional<std::string> ProfileFile::Find(const std::string &section, const std::string &key) const
{
    int header, end;
    findSection(lines_, section, header, end);
    std::string value;
    if (header < 0 || findKey(lines_, header, end, key, &value) < 0)
        return std::nullopt;
    // Quotes go only as a matching pair, and blanks inside them stay. The size test keeps a value
    // that is a single quote mark from counting as its own pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string ProfileFile::GetString(const std::string &section, const std::string &key, const std::string &def) const
{
    std::optional<std::string> v = Find(section, key);
    return v ? *v : def;
}

int ProfileFile::GetInt(const std::string &section, const std::string &key, int def) const
{
    std::optional<std::string> v = Find(section, key);
    return v ? ParseProfileInt(*v) : def;
}

void ProfileFile::Set(const std::string &section, const std::string &key, const std::string &value)
{
    Change c{section, key, value, false};
    apply(c);
    pending_.push_back(std::move(c));
}

void ProfileFile::Remove(const std::string &section, const std::string &key)
{
    Change c{section, key, std::string(), true};
    apply(c);
    pending_.push_back(std::move(c));
}

void ProfileFile::apply(const Change &c)
{
    int header, end;
    findSection(lines_, c.section, header, end);
    if (c.remove) {
        if (header < 0)
            return;
        if (c.key.empty()) {
            // The range covers the header and its body up to the next header, so comments just
            // above that header go as well.
            lines_.erase(lines_.begin() + header, lines_.begin() + end);
        } else if (int at = findKey(lines_, header, end, c.key, nullptr); at >= 0) {
            lines_.erase(lines_.begin() + at);
        }
        return;
    }
    const std::string line = c.key + "=" + c.value;
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines_.empty() && !trim(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + c.section + "]");
        lines_.push_back(line);
        return;
    }
    if (int at = findKey(lines_, header, end, c.key, nullptr); at >= 0) {
        lines_[at] = line;
        return;
    }
    // After the section's last key line (comments before the next section belong
    // to that section), or right after the header.
    int insert = header + 1;
    std::string k, v;
    for (int i = header + 1; i < end; ++i)
        if (keyLine(lines_[i], k, v))
            insert = i + 1;
    lines_.insert(lines_.begin() + insert, line);
}

bool ProfileFile::Save()
{
    if (pending_.empty())
        return true;
    std::vector<std::string> current;
    bool crlf = false;
    load(path_, current, crlf);
    const std::string before = joined(current, crlf);
    // From here memory follows the file, with the queued changes added, even if the write below
    // fails. The queue is cleared only after success, so a later Save can try again.
    lines_ = std::move(current);
    crlf_ = crlf;
    for (const Change &c : pending_)
        apply(c);
    const std::string after = joined(lines_, crlf_);
    if (after != before && !save(path_, after))
        return false;
    pending_.clear();
    return true;
}

std::string GetPrivateProfileString(const std::string &section, const std::string &key, const std::string &def,
                                    const std::string &file)
{
    ProfileFile ini(file);
    ini.Load();
    return ini.GetString(section, key, def);
}

int GetPrivateProfileInt(const std::string &section, const std::string &key, int def, const std::string &file)
{
    ProfileFile ini(file);
    ini.Load();
    std::optional<std::string> v = ini.Find(section, key);
    if (!v)
        return def;
    // No sign is accepted here, unlike in ParseProfileInt: "-13" stops at the minus and gives 0.
    long n = 0;
    for (size_t i = 0; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9' && n < 0x7FFFFFFF; ++i)
        n = n * 10 + ((*v)[i] - '0');
    return static_cast<int>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
}

bool WritePrivateProfileString(const std::string &section, const std::string &key, const std::string &value,
                               const std::string &file)
{
    ProfileFile ini(file);
    // No Load is needed before this: Save reads the file itself and replays the queued change over
    // it.
    ini.Set(section, key, value);
    return ini.Save();
}

bool DeletePrivateProfileKey(const std::string &section, const std::string &key, const std::string &file)
{
    ProfileFile ini(file);
    ini.Remove(section, key);
    return ini.Save();
}

std::string GetWinIniString(const std::string &section, const std::string &key, const std::string &def)
{
    return GetPrivateProfileString(section, key, def, WinIniPath());
}

int GetWinIniInt(const std::string &section, const std::string &key, int def)
{
    return GetPrivateProfileInt(section, key, def, WinIniPath());
}

bool WriteWinIniString(const std::string &section, const std::string &key, const std::string &value)
{
    return WritePrivateProfileString(section, key, value, WinIniPath());
}

}  // namespace tavir
