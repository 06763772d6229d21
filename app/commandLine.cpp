#include "app/commandLine.h"

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tavirVersion.h"

namespace tavir {

namespace {

std::string Env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Whether a local stream socket accepts a connection (abstract: Linux's
// abstract namespace, as X servers also listen there). The connection is closed
// at once; servers take that as a client that went away.
bool SocketAnswers(const std::string &path, bool abstract = false)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;  // cannot tell: let the toolkit try
    const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

// ":1", ":1.0" or "unix:1" name the local socket /tmp/.X11-unix/X1; anything with
// a host in front is a remote display. A local display is reachable when its
// socket listens. The kernel's list tells without a connection: a connection
// that closes again counts as a client for the X server, and a server left with
// no other client resets when it goes, which the program's own connection then
// has to wait for. A socket the list does not show (one bound in another
// network namespace, as a container may see it) is tried by connecting.
bool XDisplayReachable(const std::string &display)
{
    if (display.empty())
        return false;
    std::string rest = display;
    if (rest.rfind("unix:", 0) == 0)
        rest = rest.substr(4);
    if (rest[0] == '/')  // a socket path (launchd style)
        return SocketAnswers(rest.substr(0, rest.find(':')));
    if (rest[0] != ':')
        return true;
    const std::string number =
        rest.substr(1, rest.find('.') == std::string::npos ? std::string::npos : rest.find('.') - 1);
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return ListeningUnixSocket(socket) || SocketAnswers(socket) || SocketAnswers(socket, true);
}

bool WaylandReachable()
{
    std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty())
        return false;
    if (name[0] != '/')
        name = Env("XDG_RUNTIME_DIR") + '/' + name;
    return SocketAnswers(name);
}

const char *const kUsage = "Aufruf: Tavir [DATEI]\n"
                           "Tavir ist eine Datenbank für den Schreibtisch. DATEI wird beim Start geöffnet\n"
                           "(Leerzeichen gehören zum Namen).\n"
                           "\n"
                           "  --help, -h   zeigt diese Hilfe\n"
                           "  --version    zeigt die Version\n"
                           "\n"
                           "Einstellungen: TAVIR.INI und WIN.INI im Ordner $XDG_CONFIG_HOME/tavir\n"
                           "(sonst ~/.config/tavir).\n";

}  // namespace

bool DisplayReachable()
{
    const std::string platform = Env("QT_QPA_PLATFORM");
    const bool wantsX = platform.empty() || platform.rfind("xcb", 0) == 0;
    const bool wantsWayland = platform.empty() || platform.rfind("wayland", 0) == 0;
    if (!wantsX && !wantsWayland)
        return true;
    return (wantsWayland && WaylandReachable()) || (wantsX && XDisplayReachable(Env("DISPLAY")));
}

std::optional<int> HandleCommandLineAlone(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Tavir %s\n", ProgramVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!DisplayReachable()) {
        std::fputs(
            "Tavir braucht eine grafische Oberfläche, es ist aber keine Anzeige erreichbar (DISPLAY oder WAYLAND_DISPLAY).\n",
            stderr);
        return 1;
    }
    return std::nullopt;
}

bool ListeningUnixSocket(const std::string &path)
{
    std::FILE *f = std::fopen("/proc/net/unix", "re");
    if (!f)
        return false;
    constexpr unsigned long AcceptsConnections = 0x10000;  // the listening flag
    char line[512];
    bool found = false;
    if (std::fgets(line, sizeof line, f)) {  // the heading
        while (!found && std::fgets(line, sizeof line, f)) {
            // Num RefCount Protocol Flags Type St Inode Path
            unsigned long flags = 0;
            char bound[256] = "";
            if (std::sscanf(line, "%*s %*s %*s %lx %*s %*s %*s %255s", &flags, bound) == 2 &&
                (flags & AcceptsConnections) != 0)
                found = path == (bound[0] == '@' ? bound + 1 : bound);
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace tavir
