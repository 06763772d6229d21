#pragma once
// Command lines of menu items. A line is a list of words separated by blanks;
// a word may be written in double quotes, inside which a backslash makes the
// next character literal. The words reach the menu entry's Exec key quoted by
// the rules of desktop entries, so that nothing in a word can start a second
// program or add a word.
#include <string>
#include <vector>

namespace setup {

std::vector<std::string> SplitCommandLine(const std::string &line);

// The words as a line that SplitCommandLine reads back as the same words.
std::string JoinCommandLine(const std::vector<std::string> &words);

// The item's command line: the pattern's words with each of its first two
// "%s" replaced by the directory (one word stays one word whatever the
// directory holds).
std::string FillCommandPattern(const std::string &pattern, const std::string &directory);

// The value of a desktop entry's Exec key running these words: words with
// reserved characters quoted, '%' doubled, backslashes escaped for the string.
std::string DesktopExec(const std::vector<std::string> &words);

// A value of a desktop entry's string key: backslash, line breaks and tabs escaped.
std::string DesktopString(const std::string &text);

}  // namespace setup
