// Tavir's command line as a process: --help and --version answer without a
// display, and a start without any display ends with one German line and exit 1
// instead of the toolkit's abort.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/commandLine.h"

class CommandLineTest : public QObject {
    Q_OBJECT

    struct Result {
        int exitCode;
        QProcess::ExitStatus status;
        QString out, err;
    };

    // Runs Tavir with the display variables removed and the given ones set, with
    // its settings and data in home (a fresh folder when none is given).
    static Result run(const QStringList &args, const QStringList &set = {}, const QString &home = {})
    {
        QTemporaryDir fresh;
        const QString folder = home.isEmpty() ? fresh.path() : home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        for (const QString &kv : set)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TAVIR_PROGRAM), args);
        if (!p.waitForFinished(20000))
            p.kill();
        return {p.exitCode(), p.exitStatus(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("start");
        QTest::newRow("--help") << "--help"
                                << "Aufruf: Tavir [DATEI]\n";
        QTest::newRow("-h") << "-h"
                            << "Aufruf: Tavir [DATEI]\n";
        QTest::newRow("--version") << "--version"
                                   << "Tavir ";
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QString, start);
        const Result r = run({argument});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
        QCOMPARE(r.err, QString());
    }

    void startWithoutDisplaySaysSoInOneLine_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::newRow("nothing set") << QStringList();
        QTest::newRow("X display without a server") << QStringList({"DISPLAY=:97"});
        QTest::newRow("xcb asked, no display") << QStringList({"QT_QPA_PLATFORM=xcb"});
        QTest::newRow("Wayland socket missing") << QStringList({"WAYLAND_DISPLAY=wayland-97"});
    }
    void startWithoutDisplaySaysSoInOneLine()
    {
        QFETCH(QStringList, env);
        const Result r = run({}, env);
        QCOMPARE(r.status, QProcess::NormalExit);  // no abort, no core dump
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Tavir braucht eine grafische Oberfläche")), qPrintable(r.err));
    }

    // The display check finds a listening socket without connecting to it (an X
    // server counts every connection as a client), and tells a socket that is
    // only bound, or gone, from one that listens.
    void listeningSocketIsFoundWithoutAConnection()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("X5")).toStdString();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        QVERIFY(!tavir::ListeningUnixSocket(path));  // bound, not listening
        QCOMPARE(::listen(fd, 4), 0);
        QVERIFY(tavir::ListeningUnixSocket(path));
        QVERIFY(!tavir::ListeningUnixSocket(path + "9"));
        errno = 0;
        QCOMPARE(::accept(fd, nullptr, nullptr), -1);  // nobody connected
        QVERIFY(errno == EAGAIN || errno == EWOULDBLOCK);
        ::close(fd);
        QVERIFY(!tavir::ListeningUnixSocket(path));
    }

    void theSettingsAreWrittenBeforeTheProcessEnds()
    {
        // The process ends at once after its exit work: the settings file must
        // have been completed (its missing sections written with their defaults)
        // by then.
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tavir")));
        QFile ini(home.filePath(QStringLiteral("tavir/TAVIR.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nShowTitle=0\nStartWindow=0\n");
        ini.close();
        const Result r = run(
            {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("TAVIR_EXIT_AFTER_PAINT=1")}, home.path());
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY2(text.contains("ShowTitle=0") && text.contains("[SDF-Options]") && text.contains("[GridFont]"),
                 text.constData());
    }

    void aFileNamedLikeAnOptionAmongOthersIsNoOption()
    {
        // Only a lone --help is the option; with a second word the line is a file name.
        const Result r = run({QStringLiteral("--help"), QStringLiteral("x")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.startsWith(QStringLiteral("Tavir braucht")));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
