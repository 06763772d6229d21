// mci COMMAND...: each multimedia command string in turn, one line each with
// its error code, a TAB and its answer (the error text when it failed).
#include <string>

#include "platform/codepage.h"
#include "platform/mci.h"
#include "tool/toolCommon.h"

namespace tavir::tool {
namespace {

int runMci(const Args &args)
{
    // No audio output here: the simulated drive plays, a real one answers its
    // table of contents and tray, and playback reports an error code.
    std::unique_ptr<Mci> mci = CreateMciSystem(MciEnvironment{});
    for (const std::string &command : args.positional) {
        std::string answer;
        const unsigned long code = mciCommand(*mci, Utf8ToAnsi(command), &answer);
        WriteStdout(std::to_string(code) + "\t" + AnsiToUtf8(answer) + "\n");
    }
    return ExitOk;
}

const bool registered = RegisterCommand({"mci", AtLeastOne, {}, {}, "mci COMMAND...", runMci});

}  // namespace
}  // namespace tavir::tool
