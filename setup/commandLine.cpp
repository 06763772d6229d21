/*
 * Converts between command lines and word lists and writes words in desktop entry form. A menu
 * pattern is split first, then filled, then joined again, so that blanks in the directory cannot
 * split a word. DesktopExec applies two layers in a fixed order: quoting for the Exec key, then
 * DesktopString for the string value.
 */
#include "commandLine.h"

namespace setup {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool NeedsQuotes(const std::string &word, const std::string &reserved)
{
    // An empty word needs quotes too, or it would vanish when the line is split again.
    return word.empty() || word.find_first_of(reserved) != std::string::npos;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string &line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::string word;
        bool quoted = false;
        // Quotes may open in mid-word and are dropped: ab"c d"e becomes the one word abc de.
        // Outside quotes a backslash is an ordinary character; an unclosed quote runs to the end
        // of the line.
        for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (quoted && line[i] == '\\' && i + 1 < line.size())
                word += line[++i];
            else
                word += line[i];
        }
        words.push_back(word);
    }
    return words;
}

std::string JoinCommandLine(const std::vector<std::string> &words)
{
    std::string line;
    for (const std::string &word : words) {
        if (!line.empty())
            line += ' ';
        if (!NeedsQuotes(word, " \t\"\\")) {
            line += word;
            continue;
        }
        line += '"';
        for (char c : word) {
            if (c == '"' || c == '\\')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::string FillCommandPattern(const std::string &pattern, const std::string &directory)
{
    int fills = 0;
    std::vector<std::string> words = SplitCommandLine(pattern);
    for (std::string &word : words) {
        std::string filled;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // The count runs across all words, so a third "%s" is copied as it stands. The
            // directory goes into a separate string and is not searched for "%s" itself.
            if (fills < 2 && word.compare(i, 2, "%s") == 0) {
                filled += directory;
                ++fills;
                ++i;
            } else {
                filled += word[i];
            }
        }
        word = filled;
    }
    return JoinCommandLine(words);
}

std::string DesktopExec(const std::vector<std::string> &words)
{
    // Reserved characters of an Exec argument; inside double quotes '"', '`',
    // '$' and '\' take a backslash.
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string exec;
    for (const std::string &word : words) {
        if (!exec.empty())
            exec += ' ';
        std::string arg;
        const bool quote = NeedsQuotes(word, reserved);
        for (char c : word) {
            if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
                arg += '\\';
            // The percent sign starts a field code in Exec, so 50% is written as 50%%.
            arg += c == '%' ? std::string("%%") : std::string(1, c);
        }
        exec += quote ? '"' + arg + '"' : arg;
    }
    // The quoting backslashes are doubled here: the word a"b is "a\"b" after quoting and "a\\"b"
    // in the file.
    return DesktopString(exec);
}

std::string DesktopString(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace setup
