/*
 * Finds texts by number in a sorted constant table; the converting and formatting functions both
 * build on that lookup.
 */
#include "resources/strings/stringTable.h"

#include <algorithm>
#include <iterator>

#include "platform/codepage.h"

namespace tavir {
namespace {

struct Entry {
    unsigned id;
    std::string_view text;
};

// Sorted by number.
constexpr Entry kStrings[] = {
#include "resources/strings/stringTable.inc"
};

}  // namespace

std::string_view LoadString(unsigned id)
{
    // Binary search, so an entry out of order could be missed.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry &e, unsigned v) { return e.id < v; });
    // For an absent id the search stops at the next higher one, hence the comparison.
    return (it != std::end(kStrings) && it->id == id) ? it->text : std::string_view{};
}

std::string LoadStringAnsi(unsigned id)
{
    return Utf8ToAnsi(LoadString(id));
}

std::string FormatString1(unsigned id, std::string_view arg)
{
    std::string text(LoadString(id));
    // Resumes behind the inserted text, so a "%1" inside arg is not replaced again.
    for (size_t pos = text.find("%1"); pos != std::string::npos; pos = text.find("%1", pos + arg.size())) {
        text.replace(pos, 2, arg);
    }
    return text;
}

}  // namespace tavir
