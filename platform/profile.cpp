#include "platform/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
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
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

struct IniFile {
    std::vector<std::string> lines;  // without line ends
    bool crlf = false;
};

bool load(const std::string &path, IniFile &ini)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            ini.crlf = true;
        }
        ini.lines.push_back(line);
    }
    return true;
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
    name = trim(t.substr(1, close - 1));
    return true;
}

// "key=value" -> key and value (trimmed); comments and other lines give false.
bool keyLine(const std::string &line, std::string &key, std::string &value)
{
    std::string t = trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the first section named section's body; begin is
// -1 when there is no such section.
void findSection(const IniFile &ini, const std::string &section, int &header, int &end)
{
    header = -1;
    end = static_cast<int>(ini.lines.size());
    std::string name;
    for (int i = 0; i < static_cast<int>(ini.lines.size()); ++i) {
        if (!sectionName(ini.lines[i], name))
            continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (sameName(name, section))
            header = i;
    }
}

int findKey(const IniFile &ini, int header, int end, const std::string &key, std::string *value)
{
    std::string k, v;
    for (int i = header + 1; i < end; ++i)
        if (keyLine(ini.lines[i], k, v) && sameName(k, key)) {
            if (value)
                *value = v;
            return i;
        }
    return -1;
}

bool makeFolders(const std::string &path)
{
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool save(const std::string &path, const IniFile &ini)
{
    if (!makeFolders(path))
        return false;
    const char *eol = ini.crlf ? "\r\n" : "\n";
    std::string text;
    for (const std::string &l : ini.lines) {
        text += l;
        text += eol;
    }
    std::string temp = path + ".new";
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The key's value, or false when the file, section or key is missing: no text
// of the file can stand for a missing key.
bool lookup(const std::string &section, const std::string &key, const std::string &file, std::string &value)
{
    IniFile ini;
    if (!load(file, ini))
        return false;
    int header, end;
    findSection(ini, section, header, end);
    if (header < 0 || findKey(ini, header, end, key, &value) < 0)
        return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

}  // namespace

std::string ProfileFolder()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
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

std::string GetPrivateProfileString(const std::string &section, const std::string &key, const std::string &def,
                                    const std::string &file)
{
    std::string value;
    return lookup(section, key, file, value) ? value : def;
}

int GetPrivateProfileInt(const std::string &section, const std::string &key, int def, const std::string &file)
{
    std::string v;
    if (!lookup(section, key, file, v))
        return def;
    long n = 0;
    size_t i = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 0x7FFFFFFF) {
        n = n * 10 + (v[i] - '0');
        ++i;
    }
    return static_cast<int>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
}

bool WritePrivateProfileString(const std::string &section, const std::string &key, const std::string &value,
                               const std::string &file)
{
    IniFile ini;
    load(file, ini);
    int header, end;
    findSection(ini, section, header, end);
    const std::string line = key + "=" + value;
    if (header < 0) {
        if (!ini.lines.empty() && !trim(ini.lines.back()).empty())
            ini.lines.emplace_back();
        ini.lines.push_back("[" + section + "]");
        ini.lines.push_back(line);
        return save(file, ini);
    }
    int at = findKey(ini, header, end, key, nullptr);
    if (at >= 0) {
        ini.lines[at] = line;
    } else {
        // After the section's last key line (comments before the next section
        // belong to that section), or right after the header.
        int insert = header + 1;
        std::string k, v;
        for (int i = header + 1; i < end; ++i)
            if (keyLine(ini.lines[i], k, v))
                insert = i + 1;
        ini.lines.insert(ini.lines.begin() + insert, line);
    }
    return save(file, ini);
}

bool DeletePrivateProfileKey(const std::string &section, const std::string &key, const std::string &file)
{
    IniFile ini;
    if (!load(file, ini))
        return true;
    int header, end;
    findSection(ini, section, header, end);
    if (header < 0)
        return true;
    if (key.empty()) {
        ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + end);
    } else {
        int at = findKey(ini, header, end, key, nullptr);
        if (at < 0)
            return true;
        ini.lines.erase(ini.lines.begin() + at);
    }
    return save(file, ini);
}

std::string GetProfileString(const std::string &section, const std::string &key, const std::string &def)
{
    return GetPrivateProfileString(section, key, def, WinIniPath());
}

int GetProfileInt(const std::string &section, const std::string &key, int def)
{
    return GetPrivateProfileInt(section, key, def, WinIniPath());
}

bool WriteProfileString(const std::string &section, const std::string &key, const std::string &value)
{
    return WritePrivateProfileString(section, key, value, WinIniPath());
}

}  // namespace tavir
