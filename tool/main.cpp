// tavir-tool: scripts every database operation of Tavir without a display.
#include <algorithm>
#include <iostream>
#include <new>
#include <set>

#include "resources/strings/stringTable.h"
#include "formats/settings.h"
#include "tavirVersion.h"
#include "tool/toolCommon.h"

using namespace tavir::tool;

namespace {

// Options with a value that parse accepts for every command; they need no entry in a command's own
// list.
const std::set<std::string> kCommonOptions = {"--field-delimiter", "--data-delimiter", "--oem", "--encoding"};

void printUsage(std::ostream &os)
{
    os << "usage: tavir-tool COMMAND ...\n";
    for (const Command &c : Commands())
        os << "  tavir-tool " << c.usage << "\n";
    os << "  tavir-tool --help | -h | help\n";
    os << "  tavir-tool --version\n";
    os << "common options: --field-delimiter N  --data-delimiter N  --oem 437|850  --encoding oem|utf-8\n";
}

// --help, -h, help and --version as the only argument answer on stdout.
bool answersAlone(const std::string &arg, int &status)
{
    if (arg == "--help" || arg == "-h" || arg == "help") {
        printUsage(std::cout);
    } else if (arg == "--version") {
        std::cout << "tavir-tool " << tavir::ProgramVersion << "\n";
    } else {
        return false;
    }
    // A full disk or a closed pipe may show only at the flush, so the stream is tested after it.
    std::cout.flush();
    status = std::cout ? ExitOk : ExitFileError;
    return true;
}

Args parse(const Command &cmd, int argc, char **argv)
{
    Args args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // A bare "--" and single-dash words such as "-1" count as positional arguments; only
        // longer words with two dashes are options.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            bool takesValue =
                kCommonOptions.count(a) || std::find(cmd.options.begin(), cmd.options.end(), a) != cmd.options.end();
            bool isFlag = std::find(cmd.flags.begin(), cmd.flags.end(), a) != cmd.flags.end();
            if (isFlag) {
                args.flags.push_back(a);
            } else if (takesValue) {
                if (i + 1 >= argc)
                    throw UsageError("missing value for " + a);
                // The next word is taken as it is, even if it starts with dashes, so "--field -1"
                // and "--text --x" work. The multimap keeps repeated options side by side, which
                // sort needs for its several --key.
                args.options.emplace(a, argv[++i]);
            } else {
                throw UsageError("unknown option " + a);
            }
        } else {
            args.positional.push_back(a);
        }
    }
    const int given = static_cast<int>(args.positional.size());
    if (cmd.positionals == AtLeastOne ? given == 0 : given != cmd.positionals)
        throw UsageError("wrong number of arguments");
    using tavir::setting::SdfDataDelimiter;
    using tavir::setting::SdfFieldDelimiter;
    // The results are dropped here: the calls only throw for a bad value, so that it is a usage
    // error before the command touches a file. OpenDocument reads the same options again.
    args.number("--field-delimiter", SdfFieldDelimiter.def, SdfFieldDelimiter.min, SdfFieldDelimiter.max);
    args.number("--data-delimiter", SdfDataDelimiter.def, SdfDataDelimiter.min, SdfDataDelimiter.max);
    // The wide range lets a number such as 852 through to the next test, whose message names the
    // two code pages taken.
    long oem = args.number("--oem", tavir::setting::OemCodePage.def, 0, 99999);
    if (oem != 850 && oem != 437)
        throw UsageError("--oem takes 437 or 850");
    if (args.has("--encoding") && args.value("--encoding") != "oem" && args.value("--encoding") != "utf-8")
        throw UsageError("--encoding takes oem or utf-8");
    return args;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        printUsage(std::cerr);
        return ExitUsage;
    }
    const std::string name = argv[1];
    if (int status = ExitOk; argc == 2 && answersAlone(name, status))
        return status;
    const Command *cmd = nullptr;
    for (const Command &c : Commands())
        if (c.name == name)
            cmd = &c;
    // parse and the commands report failures by exception, and the handlers below map them to exit
    // codes: UsageError to 2 with the usage text, FileFailure and lack of memory to 1. The unknown
    // command is thrown inside the block to take the same way.
    try {
        if (!cmd)
            throw UsageError("unknown command " + name);
        Args args = parse(*cmd, argc, argv);
        return cmd->run(args);
    } catch (const UsageError &e) {
        std::cerr << "tavir-tool: " << e.what() << "\n";
        printUsage(std::cerr);
        return ExitUsage;
    } catch (const FileFailure &e) {
        // Output still buffered goes out before the message.
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return ExitFileError;
    } catch (const std::bad_alloc &) {
        // The work did not fit in memory: nothing was written (a save replaces its
        // target only when complete), so the files are as they were.
        std::cout.flush();
        std::cerr << tavir::LoadString(tavir::ids::NoMemoryForFunction) << "\n";
        return ExitFileError;
    }
}
