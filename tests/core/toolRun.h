#pragma once
// Runs a program (no shell involved) with its output captured, for the tests of
// tavir-tool's commands.
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/core/testDir.h"

namespace tavir {

struct ToolRun {
    int status;  // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// Runs program (looked up in PATH unless it holds a slash) with args, with extra
// environment variables set; stdout and stderr go through files in dir, stdout
// to stdoutPath instead when one is given (then out stays empty). A nonzero
// addressSpace limits the program's memory (RLIMIT_AS, bytes).
inline ToolRun runProgram(const char *program, const std::vector<std::string> &args, const TestDir &dir,
                          const std::vector<std::pair<std::string, std::string>> &env = {},
                          const std::string &stdoutPath = {}, rlim_t addressSpace = 0)
{
    const std::string outFile = stdoutPath.empty() ? dir.file(".stdout") : stdoutPath;
    const std::string errFile = dir.file(".stderr");
    pid_t pid = ::fork();
    if (pid == 0) {
        int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        for (const auto &[name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (addressSpace != 0) {
            const struct rlimit limit = {addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(program, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, stdoutPath.empty() ? readAll(outFile) : std::string(),
            readAll(errFile)};
}

inline ToolRun runTool(const std::vector<std::string> &args, const TestDir &dir,
                       const std::vector<std::pair<std::string, std::string>> &env = {})
{
    return runProgram(TAVIR_TOOL_PATH, args, dir, env);
}

}  // namespace tavir
