// search FILE: the record numbers that marking all hits visits; replace IN OUT:
// replace in every matching record; sort IN OUT: sort by up to three keys.
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/collate.h"
#include "platform/threadPlacement.h"
#include "resources/strings/stringTable.h"
#include "store/search.h"
#include "store/sort.h"
#include "tool/toolCommon.h"

namespace tavir::tool {
namespace {

// The option names are parameters, so that the first and the second criterion pass the same checks
// and an error names the option left out. Only presence is tested: an empty text is accepted here.
SearchCriterion criterion(const Args &args, const std::string &field, const std::string &text,
                          const std::string &options)
{
    if (!args.has(field))
        throw UsageError("missing " + field);
    if (!args.has(text))
        throw UsageError("missing " + text);
    SearchCriterion c;
    c.fieldIndex = ParseFieldIndex(args.value(field), field);
    c.text = Utf8ToAnsi(args.value(text));
    // The range given to number() makes the cast lossless, since 0xFFFF is the largest uint16_t.
    // Left out, the options are 0.
    c.options = static_cast<uint16_t>(args.number(options, 0, 0, 0xFFFF));
    return c;
}

int combinationOf(const Args &args)
{
    const std::string name = args.value("--combine", "none");
    if (name == "none")
        return COMBINE_NONE;
    if (name == "and")
        return COMBINE_AND;
    if (name == "or")
        return COMBINE_OR;
    throw UsageError("--combine takes none, and or or");
}

// Checks the arguments before opening the file, so a usage error is reported even when FILE cannot
// be read. The numbers are gathered first and written in one go; without a match the output is
// empty and the exit code is still ExitOk.
int runSearch(const Args &args)
{
    SearchSpec spec;
    spec.first = criterion(args, "--field", "--text", "--options");
    const int combination = combinationOf(args);
    if (combination != COMBINE_NONE) {
        spec.second = criterion(args, "--field2", "--text2", "--options2");
    } else {
        // Unused without a combination, but a number given must still be one.
        if (args.has("--field2"))
            ParseFieldIndex(args.value("--field2"), "--field2");
        args.number("--options2", 0, 0, 0xFFFF);
    }
    auto doc = OpenDocument(args.positional[0], args);
    std::string out;
    ForEachMatch(spec, combination, doc->Database(), [&](RecordPosition, int number, int) {
        out += std::to_string(number);
        out += '\n';
    });
    WriteStdout(out);
    return ExitOk;
}

int runReplace(const Args &args)
{
    if (!args.has("--replacement"))
        throw UsageError("missing --replacement");
    SearchCriterion c = criterion(args, "--field", "--text", "--options");
    c.replacement = Utf8ToAnsi(args.value("--replacement"));
    auto doc = OpenDocument(args.positional[0], args);
    unsigned count = ReplaceAll(doc->Database(), c);
    // The count goes out first: output that cannot be written must fail the
    // command before OUT exists.
    WriteStdout(std::to_string(count) + "\n");
    SaveDocument(*doc, args.positional[1], false);
    return ExitOk;
}

// "I" or "I:desc".
SortKey parseKey(const std::string &text)
{
    // "2:desc" has its colon at 1: "2" is the index and "desc" the order. For plain "2" find()
    // returns npos and substr() takes the whole text. "2:" and "2:asc" are refused.
    const size_t colon = text.find(':');
    SortKey key;
    key.fieldIndex = ParseFieldIndex(text.substr(0, colon), "--key");
    if (colon != std::string::npos) {
        if (text.substr(colon + 1) != "desc")
            throw UsageError("--key takes I or I:desc: " + text);
        key.descending = true;
    }
    return key;
}

int runSort(const Args &args)
{
    const std::vector<std::string> given = args.values("--key");
    if (given.empty())
        throw UsageError("missing --key");
    // The loop below writes one entry of keys per option given, so a surplus has to be refused
    // first.
    if (given.size() > SortKeyCount)
        throw UsageError("at most three --key");
    SortKeys keys;
    // With one --key the loop below overwrites just keys[0]; the other entries stay marked as not
    // used.
    for (SortKey &k : keys)
        k = SortKey{SortKeyNotUsed, false};
    for (size_t i = 0; i < given.size(); ++i)
        keys[i] = parseKey(given[i]);
    // Declared outside the block to outlive it. The closing brace joins the jthread, so
    // PrepareCollation has finished before SortRecords starts, and also when OpenDocument throws.
    std::unique_ptr<CTavirDoc> doc;
    {
        // The collator opens while the file is read (without a thread, when
        // none can be made, the sort opens it).
        std::jthread collation = StartBeside(PrepareCollation);
        doc = OpenDocument(args.positional[0], args);
    }
    // A false result is reported as lack of memory, and OUT is not written.
    if (!SortRecords(doc->Database(), keys))
        throw FileFailure(std::string(LoadString(ids::NoMemoryForFunction)));
    SaveDocument(*doc, args.positional[1], false);
    return ExitOk;
}

// Initialising this constant registers the commands. The && chain stops at the first
// RegisterCommand that returns false. The counts 1, 2 and 2 match the positional arguments that
// the run functions index without a check.
const bool registered =
    RegisterCommand({"search",
                     1,
                     {"--field", "--text", "--options", "--combine", "--field2", "--text2", "--options2"},
                     {},
                     "search FILE --field I --text T [--options N] "
                     "[--combine none|and|or --field2 I --text2 T --options2 N]",
                     runSearch}) &&
    RegisterCommand({"replace",
                     2,
                     {"--field", "--text", "--replacement", "--options"},
                     {},
                     "replace IN OUT --field I --text T --replacement R [--options N]",
                     runReplace}) &&
    RegisterCommand(
        {"sort", 2, {"--key"}, {}, "sort IN OUT --key I[:desc] [--key I[:desc]] [--key I[:desc]]", runSort});

}  // namespace
}  // namespace tavir::tool
