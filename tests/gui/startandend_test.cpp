// Work around the toolkit's own start, before any thread runs: the session bus
// ruled out where none can be had (no address, no bus socket of the user, no
// dbus-launch for the display), and the X11 platform plugin loaded early only
// where the toolkit will take it.
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startAndEnd.h"
#include "tests/shared/scopedEnv.h"

using namespace tavir;

// Checks two choices made before the toolkit starts: whether a session bus can be had, and whether
// the X11 platform plugin is to be loaded early. Each choice is tested first as a function of a
// struct of clues filled from a table row, so that the cases do not depend on the desktop the test
// runs on. A second slot then calls the routine that acts on the choice and looks at what it
// leaves in the process: an environment variable for the bus, a loaded library for the plugin.
class StartAndEndTest : public QObject {
    Q_OBJECT
private slots:
    void sessionBusIsRuledOutOnlyWhereNoneCanBeHad_data();
    void sessionBusIsRuledOutOnlyWhereNoneCanBeHad();
    void missingSessionBusIsToldToTheBusLibrary();
    void platformPluginIsPreloadedOnlyWhereItIsX11_data();
    void platformPluginIsPreloadedOnlyWhereItIsX11();
    void preloadLoadsTheToolkitsX11Plugin();
};

namespace {

// A folder of the test with the files a case asks for: "bus" as a listening
// socket or a plain file, dbus-launch with or without the right to run it.
struct BusFolder {
    QTemporaryDir dir;
    int socket = -1;
    QString path() const { return dir.path(); }
    bool addSocket()
    {
        // The zeros matter: the copy below brings no terminating zero of its own, so the path ends
        // at the first byte left untouched.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("bus")));
        // A name that fills sun_path exactly is refused as well, since no zero would be left
        // behind it. With the 108 bytes Linux gives, 107 still fit and 108 do not.
        if (name.size() >= qsizetype(sizeof addr.sun_path))
            return false;
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket file in the folder. If it fails, the descriptor stays in socket
        // and the destructor still closes it.
        return socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    bool addFile(const QString &name, QFile::Permissions permissions)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n") > 0 && f.setPermissions(permissions);
    }
    // The body runs before dir is destroyed, so the socket is closed before the folder and its
    // files are removed.
    ~BusFolder()
    {
        if (socket >= 0)
            ::close(socket);
    }
};

}  // namespace

void StartAndEndTest::sessionBusIsRuledOutOnlyWhereNoneCanBeHad_data()
{
    // What the runtime folder, the bus library's own folder and a second folder
    // on the path hold: "socket", "file" (a plain file named bus), "launcher"
    // (dbus-launch that may run), "not runnable" (dbus-launch without the right).
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("libraryFolder");
    QTest::addColumn<QString>("pathFolder");
    QTest::addColumn<bool>("canBeHad");
    const QString none;
    // Nothing has to exist at this path for the answer to be yes: an address that is given counts
    // without being tried.
    QTest::newRow("address given") << "unix:path=/nowhere" << none << none << none << none << true;
    QTest::newRow("the user's bus socket") << none << none << "socket" << none << none << true;
    QTest::newRow("a plain file named bus") << none << none << "file" << none << none << false;
    QTest::newRow("display, dbus-launch in the library's folder") << none << ":0" << none << "launcher" << none << true;
    QTest::newRow("display, dbus-launch on the path") << none << ":0" << none << none << "launcher" << true;
    QTest::newRow("display, dbus-launch may not run") << none << ":0" << none << "not runnable" << none << false;
    QTest::newRow("display, no dbus-launch") << none << ":0"
                                             << "file" << none << none << false;
    // Both folders hold a launcher that may run, which shows that the missing display alone
    // decides.
    QTest::newRow("dbus-launch without a display") << none << none << none << "launcher"
                                                   << "launcher" << false;
}

void StartAndEndTest::sessionBusIsRuledOutOnlyWhereNoneCanBeHad()
{
    QFETCH(QString, address);
    QFETCH(QString, display);
    QFETCH(QString, runtime);
    QFETCH(QString, libraryFolder);
    QFETCH(QString, pathFolder);
    QFETCH(bool, canBeHad);
    BusFolder runtimeDir, library, onPath, empty;
    auto fill = [](BusFolder &folder, const QString &what) {
        if (what == QLatin1String("socket"))
            return folder.addSocket();
        if (what == QLatin1String("file"))
            return folder.addFile(QStringLiteral("bus"), QFile::ReadOwner | QFile::WriteOwner);
        if (what == QLatin1String("launcher"))
            return folder.addFile(QStringLiteral("dbus-launch"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (what == QLatin1String("not runnable"))
            return folder.addFile(QStringLiteral("dbus-launch"), QFile::ReadOwner | QFile::WriteOwner);
        return true;
    };
    QVERIFY(fill(runtimeDir, runtime));
    QVERIFY(fill(library, libraryFolder));
    QVERIFY(fill(onPath, pathFolder));
    SessionBusClues clues;
    clues.address = address.toStdString();
    clues.display = display.toStdString();
    clues.runtimeDir = runtimeDir.path().toStdString();
    clues.launcherFolder = library.path().toStdString();
    // The launcher's folder comes second, behind an empty one, so the search has to go on past an
    // entry that holds nothing.
    clues.path = (empty.path() + QLatin1Char(':') + onPath.path()).toStdString();
    QCOMPARE(SessionBusCanBeHad(clues), canBeHad);
}

void StartAndEndTest::missingSessionBusIsToldToTheBusLibrary()
{
    // An empty runtime folder and no display take away every clue but the address. A launcher on
    // the real PATH does not disturb this, since it counts only with a display.
    QTemporaryDir runtime;
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().toStdString());
    ScopedEnv display("DISPLAY", std::nullopt);
    {
        // The block ends this override before the next one of the same variable is made.
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        RuleOutMissingSessionBus();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    }
    // A given address stays as it is.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus");
    RuleOutMissingSessionBus();
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/run/user/1/bus"));
}

void StartAndEndTest::platformPluginIsPreloadedOnlyWhereItIsX11_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("pluginPath");
    QTest::addColumn<QString>("preloaded");
    const QString none;
    const QString xcb = QStringLiteral("xcb");
    QTest::newRow("no display at all") << none << none << none << none << none << none;
    QTest::newRow("an X display") << none << ":0" << none << "x11" << none << xcb;
    QTest::newRow("a Wayland display beside it") << none << ":0"
                                                 << "wayland-0" << none << none << none;
    QTest::newRow("a Wayland session") << none << ":0" << none << "wayland" << none << none;
    // A request goes before the other clues: there is no X display and the session is Wayland, yet
    // X11 is loaded as asked.
    QTest::newRow("X11 asked for") << "xcb" << none << "wayland-0"
                                   << "wayland" << none << xcb;
    // Only the part before the first semicolon decides, and options after a colon are cut off:
    // both this row and the next give xcb.
    QTest::newRow("X11 first of a list") << "xcb;wayland"
                                         << ":0" << none << none << none << xcb;
    QTest::newRow("X11 with options") << "xcb:nomitshm"
                                      << ":0" << none << none << none << xcb;
    QTest::newRow("another platform asked for") << "offscreen"
                                                << ":0" << none << none << none << none;
    QTest::newRow("Wayland first of a list") << "wayland;xcb"
                                             << ":0" << none << none << none << none;
    // The same X display as in the second row, but the user's own plugin folder stops the preload.
    QTest::newRow("a plugin path of the user's") << none << ":0" << none << none << "/opt/plugins" << none;
}

void StartAndEndTest::platformPluginIsPreloadedOnlyWhereItIsX11()
{
    QFETCH(QString, requested);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, session);
    QFETCH(QString, pluginPath);
    QFETCH(QString, preloaded);
    PlatformClues clues;
    clues.requested = requested.toStdString();
    clues.display = display.toStdString();
    clues.wayland = wayland.toStdString();
    clues.sessionType = session.toStdString();
    clues.pluginPath = pluginPath.toStdString();
    QCOMPARE(QString::fromStdString(PlatformPluginToPreload(clues)), preloaded);
}

void StartAndEndTest::preloadLoadsTheToolkitsX11Plugin()
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
    if (!QFile::exists(plugin))
        QSKIP("the toolkit's X11 plugin is not installed");
    const QByteArray file = QFile::encodeName(plugin);
    // RTLD_NOLOAD loads nothing and gives a handle only for a library already in the process. If
    // it were there before the call, the check at the end would pass whatever the preload did. The
    // handle counts as a reference, so it is given back.
    if (void *loaded = ::dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        ::dlclose(loaded);
        QSKIP("the X11 plugin is loaded in this process already");
    }
    ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    // A plugin path left over from the surrounding environment would stop the preload, as the last
    // row of the table shows.
    ScopedEnv pluginPath("QT_PLUGIN_PATH", std::nullopt);
    ScopedEnv platformPluginPath("QT_QPA_PLATFORM_PLUGIN_PATH", std::nullopt);
    PreloadPlatformPlugin();
    // The same probe again: a handle now proves that the preload brought the library in and left
    // it loaded.
    void *loaded = ::dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD);
    QVERIFY(loaded);
    ::dlclose(loaded);
}

// Without a GUI application object no platform plugin is loaded by the test's own start, which
// leaves that to the slot above.
QTEST_GUILESS_MAIN(StartAndEndTest)
#include "startandend_test.moc"
