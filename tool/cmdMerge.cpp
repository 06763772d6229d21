// merge DEST SRC OUT: appends the records of SRC to DEST by field label.
#include <cstdio>

#include "store/recordOps.h"
#include "tool/toolCommon.h"

namespace tavir::tool {
namespace {

int runMerge(const Args &args)
{
    auto dest = OpenDocument(args.positional[0], args);
    auto source = OpenDocument(args.positional[1], args);
    const int inserted = MergeFrom(dest->Database(), source->Database(), RecordPosition());
    // The count goes out first: output that cannot be written must fail the
    // command before OUT exists.
    WriteStdout(std::to_string(inserted) + "\n");
    SaveDocument(*dest, args.positional[2], false);
    return ExitOk;
}

const bool registered = RegisterCommand({"merge", 3, {}, {}, "merge DEST SRC OUT", runMerge});

}  // namespace
}  // namespace tavir::tool
