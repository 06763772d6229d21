/*
 * Keeps the table of commands and gives them their common ground: looking up and checking option
 * values, opening and saving documents, and writing results. Command files fill the table from
 * static objects before main runs, and main searches it by name. The parsed Args are then passed
 * to the command, which can hand them on to OpenDocument for the common options. Failures travel
 * as exceptions, UsageError for a bad argument and FileFailure for input or output, and main turns
 * them into exit codes.
 */
#include "tool/toolCommon.h"

#include "formats/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/fileErrors.h"

namespace tavir::tool {

namespace {
// A local static is created on first use, so a command's static object can register whatever the
// order in which the files are initialised.
std::vector<Command> &table()
{
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

bool RegisterCommand(Command c)
{
    table().push_back(std::move(c));
    return true;
}

const std::vector<Command> &Commands()
{
    return table();
}

bool Args::hasFlag(const std::string &flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::string Args::value(const std::string &opt, const std::string &def) const
{
    auto range = options.equal_range(opt);
    if (range.first == range.second)
        return def;
    // A multimap keeps equal keys in insertion order, so the element before range.second is the
    // last one given: after --oem 437 --oem 850 it is 850.
    return std::prev(range.second)->second;
}

std::vector<std::string> Args::values(const std::string &opt) const
{
    std::vector<std::string> out;
    auto range = options.equal_range(opt);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    return out;
}

long Args::number(const std::string &opt, long def, long min, long max) const
{
    if (!has(opt))
        return def;
    return ParseNumber(value(opt), opt, min, max);
}

long ParseNumber(const std::string &text, const std::string &what, long min, long max)
{
    const char *s = text.c_str();
    // strtol alone would also take leading blanks and a plus sign, so the characters are checked
    // first. A lone "-" leaves all_of an empty range, which counts as true; the next condition
    // refuses it.
    bool digitsOnly = !text.empty() && std::all_of(text.begin() + (text[0] == '-' && min < 0 ? 1 : 0), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || (text[0] == '-' && text.size() == 1))
        throw UsageError("not a number for " + what + ": " + text);
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        throw UsageError("number out of range for " + what + ": " + text);
    return v;
}

int16_t ParseFieldIndex(const std::string &text, const std::string &what)
{
    const bool negative = !text.empty() && text[0] == '-';
    const size_t digits = negative ? 1 : 0;
    if (text.size() == digits ||
        !std::all_of(text.begin() + static_cast<long>(digits), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError("not a number for " + what + ": " + text);
    errno = 0;
    // 70000 becomes 32767 and -40000 becomes -32768, where a plain cast would wrap them to 4464
    // and 25536, indexes that may exist.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // An overflowing number is as far out as the largest one; -1 stays -1 (no
    // field), every index below -32768 becomes -32768.
    if (errno == ERANGE || v > INT16_MAX)
        return INT16_MAX;
    if (v < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(v);
}

void WriteStdout(const std::string &text)
{
    errno = 0;
    // fwrite's count alone is not enough: a buffered part can still fail in fflush.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    const int err = errno != 0 ? errno : EIO;
    // A stale error flag would make the ferror test fail later calls too.
    std::clearerr(stdout);
    throw FileFailure(FileErrorMessage(err, FileOp::Save, "stdout"));
}

std::unique_ptr<CTavirDoc> OpenDocument(const std::string &path, const Args &args)
{
    auto doc = std::make_unique<CTavirDoc>();
    // The tool does not depend on the user's settings: its options decide the code
    // page and the delimiters, with the settings' defaults and ranges.
    const IntSetting &oem = setting::OemCodePage;
    doc->SetOemCodePage(args.number("--oem", oem.def, oem.min, oem.max) == 437 ? OemCodePage::Cp437
                                                                               : OemCodePage::Cp850);
    const IntSetting &field = setting::SdfFieldDelimiter;
    const IntSetting &data = setting::SdfDataDelimiter;
    SdfDelimiters d;
    d.field = static_cast<char>(args.number("--field-delimiter", field.def, field.min, field.max));
    d.data = static_cast<char>(args.number("--data-delimiter", data.def, data.min, data.max));
    doc->SetSdfDelimiters(d);
    if (args.has("--encoding"))
        doc->SetTextEncoding(args.value("--encoding") == "utf-8" ? TextEncoding::Utf8 : TextEncoding::Oem);
    // Code page, delimiters and encoding have to be set before this call, which reads the file.
    if (!doc->OnOpenDocument(path))
        throw FileFailure(doc->LastError());
    return doc;
}

void SaveDocument(CTavirDoc &doc, const std::string &out, bool version1)
{
    if (!doc.SaveByType(out, version1 ? FormatVersion1 : 0))
        throw FileFailure(doc.LastError());
}

}  // namespace tavir::tool
