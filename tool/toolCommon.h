#pragma once
// Shared parts of tavir-tool: the command table, argument parsing and the
// reading and writing of documents with the tool's exit codes.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"

namespace tavir::tool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFileError = 1;
inline constexpr int ExitUsage = 2;

// A usage error: exit 2 with the usage text.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file could not be read or written: exit 1, the message ends stderr.
struct FileFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Args {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;  // "--field" -> "0"
    std::vector<std::string> flags;                   // "--version1"

    bool has(const std::string &opt) const { return options.count(opt) != 0; }
    bool hasFlag(const std::string &flag) const;
    // The option's value (the last one given), or def.
    std::string value(const std::string &opt, const std::string &def = {}) const;
    std::vector<std::string> values(const std::string &opt) const;
    // A decimal number within [min, max]; UsageError otherwise.
    long number(const std::string &opt, long def, long min, long max) const;
};

// Command::positionals for a command that takes one or more.
inline constexpr int AtLeastOne = -1;

struct Command {
    std::string name;
    int positionals;                   // how many positional arguments (or AtLeastOne)
    std::vector<std::string> options;  // options that take a value (besides the common ones)
    std::vector<std::string> flags;    // options without a value
    std::string usage;                 // one line: "convert IN OUT [--version1]"
    int (*run)(const Args &);
};

// Registers a command; called from a static object in each command's file.
bool RegisterCommand(Command c);
const std::vector<Command> &Commands();

// Parses a decimal number (no sign unless min < 0) in [min, max]; UsageError otherwise.
long ParseNumber(const std::string &text, const std::string &what, long min, long max);
// Parses a 0-based field index: any decimal number, with an optional '-'. One
// that no database can have (beyond 16 bits) becomes an index outside every
// database, so that it finds nothing like any other missing field.
int16_t ParseFieldIndex(const std::string &text, const std::string &what);

// Writes text to stdout and flushes it. When that fails (a full disk, a closed
// pipe) throws FileFailure with the message of a failed save, so that the
// caller exits with 1 instead of reporting success for lost output.
void WriteStdout(const std::string &text);

// Reads path with the document's open dispatch and the common options applied;
// throws FileFailure with the document's message.
std::unique_ptr<CTavirDoc> OpenDocument(const std::string &path, const Args &args);
// Writes the document to out with the save dispatch: by out's extension, else
// native (version 1 when forced or when the file was read as version 1). dBASE
// and SDF files are written in the code page the document was opened with.
void SaveDocument(CTavirDoc &doc, const std::string &out, bool version1);

}  // namespace tavir::tool
