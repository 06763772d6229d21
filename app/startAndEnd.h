#pragma once
// Work at the very beginning and the very end of the program's process, around
// the toolkit's own start and teardown.
#include <string>
#include <thread>

namespace tavir {

// What the session bus library goes by to find the desktop's session bus.
struct SessionBusClues {
    std::string address;     // DBUS_SESSION_BUS_ADDRESS
    std::string runtimeDir;  // XDG_RUNTIME_DIR, which may hold the user's bus socket "bus"
    std::string display;     // DISPLAY: with it, dbus-launch finds or starts a bus for the display
    std::string path;        // PATH, searched for dbus-launch after launcherFolder
    std::string launcherFolder = "/usr/bin";
};

// Whether a session bus can be had at all: an address is given, the user's bus
// socket is in the runtime folder, or there is a display and a dbus-launch to
// find its bus.
bool SessionBusCanBeHad(const SessionBusClues &clues);

// Runs before any thread of the program: where no session bus can be had, gives
// the bus library an address it turns down at once. Otherwise the library forks
// the whole process (some 50 MB by then) to look for dbus-launch, only to fail;
// a program it starts inherits the same answer.
void RuleOutMissingSessionBus();

// What decides the toolkit's platform plugin at start.
struct PlatformClues {
    std::string requested;    // QT_QPA_PLATFORM
    std::string display;      // DISPLAY
    std::string wayland;      // WAYLAND_DISPLAY
    std::string sessionType;  // XDG_SESSION_TYPE
    std::string pluginPath;   // QT_PLUGIN_PATH (or QT_QPA_PLATFORM_PLUGIN_PATH)
};

// The platform plugin the toolkit will load, where it is plainly X11 from the
// installed plugins ("xcb"); empty where it will be another one, or where a
// plugin path of the user's own may hold another copy.
std::string PlatformPluginToPreload(const PlatformClues &clues);

// Runs before any thread of the program: loads the toolkit's X11 platform
// plugin and the libraries it needs, where PlatformPluginToPreload names it.
// Mapping a library changes the address space; with other threads running on
// other processors, each change has to be flushed from their address caches by
// an interrupt to each of them (some hundred in the toolkit's start), which a
// process with one thread does without. The toolkit later finds them loaded.
void PreloadPlatformPlugin();

// Connects to the desktop's session bus on a second thread, where the toolkit
// runs on a desktop platform (X11, Wayland). The toolkit's accessibility bridge
// opens that connection the first time a widget reports a change, which is while
// the main window is made; made beside it, the bridge finds it ready or nearly so.
// The returned thread must end before the QApplication does; nothing starts on
// another platform or where no thread can be made.
std::jthread ConnectSessionBusAside();

// Loads the toolkit's image-format plugins on a second thread: the first picture
// the toolkit reads by name (an icon) loads every one of them to ask whether it
// reads the file, which the window's making would otherwise wait for. The
// returned thread must end before the QApplication does.
std::jthread LoadImagePluginsAside();

// Ends the process at once with status, once the program has done what it does
// at exit (documents closed, settings written): the windows, the records and the
// toolkit are then freed by the kernel and the window system in one go instead of
// one object at a time. Returns, so that the caller ends the normal way, where
// that teardown still hands something on: while the program owns the clipboard,
// which the toolkit gives to the desktop's clipboard manager as it closes, and in
// builds with the address sanitizer, whose leak check runs at the normal exit.
void EndProcessAtOnce(int status);

}  // namespace tavir
