#include "app/startAndEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <dlfcn.h>

#include "platform/threadPlacement.h"

namespace tavir {
namespace {

// The address sanitizer's leak check runs when the process exits the normal way.
constexpr bool LeakCheckAtExit =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool executableIn(std::string_view folder, const char *name)
{
    const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

bool SessionBusCanBeHad(const SessionBusClues &clues)
{
    if (!clues.address.empty())
        return true;
    struct stat st {};
    if (!clues.runtimeDir.empty() && ::stat((clues.runtimeDir + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        return true;
    if (clues.display.empty())
        return false;
    if (executableIn(clues.launcherFolder, "dbus-launch"))
        return true;
    // The search of an unset PATH goes through the system's folders.
    const std::string path = clues.path.empty() ? std::string("/bin:/usr/bin") : clues.path;
    for (size_t from = 0;;) {
        const size_t colon = path.find(':', from);
        const std::string_view folder = std::string_view(path).substr(from, colon - from);
        if (executableIn(folder, "dbus-launch"))
            return true;
        if (colon == std::string::npos)
            return false;
        from = colon + 1;
    }
}

void RuleOutMissingSessionBus()
{
    SessionBusClues clues;
    clues.address = environment("DBUS_SESSION_BUS_ADDRESS");
    clues.runtimeDir = environment("XDG_RUNTIME_DIR");
    clues.display = environment("DISPLAY");
    clues.path = environment("PATH");
    if (!SessionBusCanBeHad(clues))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::string PlatformPluginToPreload(const PlatformClues &clues)
{
    if (!clues.pluginPath.empty())
        return {};
    if (!clues.requested.empty()) {
        // The first of a list ("xcb;wayland"), without its options ("xcb:...").
        const std::string first = clues.requested.substr(0, clues.requested.find_first_of(";:"));
        return first == "xcb" ? first : std::string();
    }
    // The toolkit prefers Wayland where a Wayland session or display is there.
    if (!clues.wayland.empty() || clues.sessionType == "wayland")
        return {};
    return clues.display.empty() ? std::string() : std::string("xcb");
}

void PreloadPlatformPlugin()
{
    PlatformClues clues;
    clues.requested = environment("QT_QPA_PLATFORM");
    clues.display = environment("DISPLAY");
    clues.wayland = environment("WAYLAND_DISPLAY");
    clues.sessionType = environment("XDG_SESSION_TYPE");
    clues.pluginPath = environment("QT_PLUGIN_PATH") + environment("QT_QPA_PLATFORM_PLUGIN_PATH");
    const std::string plugin = PlatformPluginToPreload(clues);
    if (plugin.empty())
        return;
    const QByteArray file =
        QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libq")) +
        QByteArray::fromStdString(plugin) + ".so";
    // Loaded as the toolkit loads plugins (symbols resolved when first used) and
    // kept for it; a plugin that is not there is simply not loaded early.
    ::dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

std::jthread ConnectSessionBusAside()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return {};
    // Without a thread the bridge connects by itself, as it would anyway.
    return StartBeside([] { QDBusConnection::sessionBus(); });
}

std::jthread LoadImagePluginsAside()
{
    return StartBeside([] { QImageReader(QStringLiteral(":/images/DOC.png")).format(); });
}

void EndProcessAtOnce(int status)
{
    if (LeakCheckAtExit)
        return;
    if (const QClipboard *clipboard = QGuiApplication::clipboard(); clipboard && clipboard->ownsClipboard())
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace tavir
