#pragma once
// What Tavir does with its command line before any window exists: --help and
// --version answer on standard output, and a start without a graphical desktop
// ends with one German line instead of the toolkit's abort.
#include <optional>
#include <string>

namespace tavir {

// Handles argv when it is exactly one of --help, -h or --version, or when no
// display can be reached. Returns the exit status then; std::nullopt means the
// program starts normally (the arguments are a file name to open).
std::optional<int> HandleCommandLineAlone(int argc, char **argv);

// True when the windowing platform the toolkit will pick has a display to talk
// to: a platform that needs none (offscreen, minimal, vnc...), a Wayland
// socket, or an X display whose local socket exists (a remote X display is
// taken on trust).
bool DisplayReachable();

// True when the kernel lists a listening Unix socket bound to path (or to path
// in the abstract namespace) in this network namespace; found without
// connecting to it.
bool ListeningUnixSocket(const std::string &path);

}  // namespace tavir
