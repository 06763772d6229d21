// tavir-tool's own help and version: each spelling answers on stdout with exit 0,
// and as part of a longer command line they stay usage errors.
#include <gtest/gtest.h>

#include "tests/core/toolRun.h"

namespace tavir {
namespace {

TEST(ToolHelp, EverySpellingPrintsTheUsageOnStdoutAndSucceeds)
{
    TestDir dir;
    for (const char *spelling : {"--help", "-h", "help"}) {
        const ToolRun r = runTool({spelling}, dir);
        EXPECT_EQ(r.status, 0) << spelling;
        // A reverse search from position 0 can match nowhere but at the start, so this tests for a
        // prefix. The same idiom is used in the tests below.
        EXPECT_EQ(r.out.rfind("usage: tavir-tool COMMAND ...\n", 0), 0u) << spelling << ": " << r.out;
        EXPECT_NE(r.out.find("tavir-tool convert IN OUT [--version1]"), std::string::npos) << spelling;
        EXPECT_EQ(r.err, "") << spelling;
    }
}

TEST(ToolHelp, VersionPrintsTheProgramAndItsVersion)
{
    TestDir dir;
    const ToolRun r = runTool({"--version"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("tavir-tool ", 0), 0u) << r.out;
    // The bare name, a space and a newline make 12 characters, so a longer output must have at
    // least one character of version text in between.
    EXPECT_GT(r.out.size(), std::string("tavir-tool \n").size());
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(ToolHelp, HelpAfterACommandIsStillAUsageError)
{
    TestDir dir;
    const ToolRun r = runTool({"dump", "--help"}, dir);
    // Behind a command, --help is read as an option of that command. Being unknown there, it gives
    // exit 2, and stdout stays empty.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("unknown option --help"), std::string::npos) << r.err;
}

TEST(ToolHelp, WithoutArgumentsTheUsageGoesToStderrWithExit2)
{
    TestDir dir;
    // The empty list runs the tool with no command at all. The same usage text then counts as an
    // error and moves to stderr.
    const ToolRun r = runTool({}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: tavir-tool", 0), 0u);
}

}  // namespace
}  // namespace tavir
