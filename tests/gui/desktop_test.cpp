// The desktop integration in a temporary home: what is written, what is left
// alone, and what the desktop's own tools answer afterwards (xdg-mime).
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/desktopIntegration.h"

using namespace tavir;

// The tests point the integration at folders below a QTemporaryDir and then read back the files it
// wrote or ask the xdg tools what they make of them. Only the first test works in home_, which
// folders() and ask() also use; the others create a home of their own, so what one test leaves
// behind cannot decide the result of another.
class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    DesktopFolders folders() const { return {home_.path() + "/data", home_.path() + "/config"}; }

    static QString read(const QString &path)
    {
        // A file that cannot be opened reads as an empty string, so a missing file shows up as a
        // failed comparison in the calling test.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void write(const QString &path, const QByteArray &text)
    {
        // QFile does not create directories, so the folders of a nested path such as
        // data/applications have to exist before the open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failing QVERIFY leaves only this helper: the test is marked failed, but its caller
        // goes on with the next line.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Runs a desktop tool with the temporary home as the user's folders.
    QString ask(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables take the same paths that WriteDesktopIntegration got through folders(),
        // so the tool looks in the tree that was just written.
        env.insert("XDG_DATA_HOME", folders().dataHome);
        env.insert("XDG_CONFIG_HOME", folders().configHome);
        env.insert("HOME", home_.path());
        // The xdg tools choose a desktop's own helper by these variables; without them the answer
        // does not depend on the session the test runs in.
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("DESKTOP_SESSION");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home_.path());
        p.start(program, args);
        // The result is not looked at: a tool that fails to start gives empty output, and the
        // comparison in the test then fails.
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private slots:
    void firstRegistrationMakesTheTypeAndItsDefaultKnown()
    {
        // QSKIP leaves the test function, so this check stands before anything is written.
        for (const char *tool : {"xdg-mime", "update-mime-database"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("the desktop's MIME tools are not installed");
        const QList<DesktopCommand> commands = WriteDesktopIntegration("/opt/Ta vir/Tavir", folders());
        // An empty list would let the loop below pass without having run a single command.
        QVERIFY(!commands.isEmpty());
        // These run in the test's own environment, not in the one ask() builds; execute() gives a
        // negative value if a program cannot be started or crashes, so that fails here too.
        for (const DesktopCommand &c : commands)
            QCOMPARE(QProcess::execute(c.program, c.arguments), 0);

        write(home_.path() + "/x.tvx", "Sorry! Dies ist eine Tavir Datenbankdatei! \x1A");
        QCOMPARE(ask("xdg-mime", {"query", "filetype", home_.path() + "/x.tvx"}),
                 QString("application/x-tavir-database"));
        QCOMPARE(ask("xdg-mime", {"query", "default", "application/x-tavir-database"}), QString("tavir.desktop"));

        const QString entry = read(folders().dataHome + "/applications/tavir.desktop");
        // The line breaks on both sides tie the text to one whole line, so extra words before or
        // after it fail. The blank in the folder name is what makes the quotes necessary.
        QVERIFY2(entry.contains("\nExec=\"/opt/Ta vir/Tavir\" %f\n"), qPrintable(entry));
        QVERIFY(entry.contains("\nIcon=tavir\n"));
        QVERIFY(entry.contains("\nMimeType=application/x-tavir-database;\n"));
        for (int size : {16, 32, 48, 256}) {
            // %2 occurs twice and both are replaced, giving 16x16 for size 16. An image that is
            // missing or unreadable loads as a null image of size 0 by 0 and fails the size check.
            const QImage icon(QString("%1/icons/hicolor/%2x%2/apps/tavir.png").arg(folders().dataHome).arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }

    // A file opened the way a session without a desktop environment opens it
    // (xdg-open reading the entry itself) reaches the registered program.
    void xdgOpenStartsTheProgramWithTheFile()
    {
        for (const char *tool : {"xdg-open", "xdg-mime", "update-mime-database"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("the desktop's MIME tools are not installed");
        QTemporaryDir home;
        const DesktopFolders f{home.path() + "/data", home.path() + "/config"};
        const QString program = home.path() + "/bin/Tavir";
        write(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
        // A file made by QFile is not executable, and xdg-open could not start it without this.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const DesktopCommand &c : WriteDesktopIntegration(program, f))
            QCOMPARE(QProcess::execute(c.program, c.arguments), 0);
        const QString file = home.path() + "/x.tvx";
        write(file, "Sorry! Dies ist eine Tavir Datenbankdatei! \x1A");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", f.dataHome);
        env.insert("XDG_CONFIG_HOME", f.configHome);
        env.insert("HOME", home.path());
        // With any of these left set, xdg-open could take the session for a known desktop and hand
        // the file to that desktop's opener instead of reading the entry.
        for (const char *v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(v);
        // Without a display xdg-open's generic path passes over graphical programs. The script
        // never connects to it, so no server has to be there.
        env.insert("DISPLAY", ":0");
        p.setProcessEnvironment(env);
        p.start("xdg-open", {file});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(read(home.path() + "/bin/opened"), file);
    }

    void aSecondStartWritesNothing()
    {
        QTemporaryDir home;
        const DesktopFolders f{home.path() + "/data", home.path() + "/config"};
        WriteDesktopIntegration("/usr/bin/Tavir", f);
        // The commands of the first call are never run, so the empty list here can rest only on
        // the files that call left, not on an updated database.
        QCOMPARE(WriteDesktopIntegration("/usr/bin/Tavir", f).size(), 0);
    }

    void entriesOfOthersAndTheUsersDefaultAreKept()
    {
        QTemporaryDir home;
        const DesktopFolders f{home.path() + "/data", home.path() + "/config"};
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Mein Tavir\nExec=mytavir %f\n";
        // The foreign entry lies at the very path the integration uses for its own, so keeping it
        // means leaving that file unwritten.
        write(f.dataHome + "/applications/tavir.desktop", foreign);
        write(f.configHome + "/mimeapps.list", "[Default Applications]\napplication/x-tavir-database=other.desktop\n");
        WriteDesktopIntegration("/usr/bin/Tavir", f);
        QCOMPARE(read(f.dataHome + "/applications/tavir.desktop").toUtf8(), foreign);
        QCOMPARE(read(f.configHome + "/mimeapps.list"),
                 QString("[Default Applications]\napplication/x-tavir-database=other.desktop\n"));
    }

    void anOwnEntryWithoutIconIsRenewedAndOtherDefaultsStay()
    {
        QTemporaryDir home;
        const DesktopFolders f{home.path() + "/data", home.path() + "/config"};
        // This entry has the integration's file name, an outdated program path and no Icon line;
        // the call has to bring in both the icon and the new path.
        write(f.dataHome + "/applications/tavir.desktop",
              "[Desktop Entry]\nType=Application\nName=Tavir\nComment=Tavir Datenbank\nExec=\"/old/Tavir\" %f\n");
        write(f.configHome + "/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop\n");
        WriteDesktopIntegration("/new/Tavir", f);
        const QString entry = read(f.dataHome + "/applications/tavir.desktop");
        QVERIFY(entry.contains("\nIcon=tavir\n"));
        QVERIFY(entry.contains("\nExec=/new/Tavir %f\n"));
        // The new default goes in directly below the existing group header, and the text/plain
        // line stays after it unchanged.
        QCOMPARE(
            read(f.configHome + "/mimeapps.list"),
            QString("[Default Applications]\napplication/x-tavir-database=tavir.desktop\ntext/plain=gedit.desktop\n"));
    }

    void execQuotingKeepsThePathOneArgument_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // Quotes only where a character needs them: xdg-open without a desktop
        // environment takes the first word of Exec as the program as it stands.
        QTest::newRow("plain") << "/usr/bin/Tavir"
                               << "/usr/bin/Tavir %f";
        QTest::newRow("dots, dashes and digits") << "/home/a.b/tavir-1_2/Tavir"
                                                 << "/home/a.b/tavir-1_2/Tavir %f";
        QTest::newRow("blank") << "/opt/my apps/Tavir"
                               << "\"/opt/my apps/Tavir\" %f";
        // Two layers of escaping meet here: inside the quotes each of \", $ and ` gets a
        // backslash, and each backslash is doubled because the entry's string values have escapes
        // of their own. So $ becomes \\$ in the file.
        QTest::newRow("quote and dollar") << "/x/a\"$b`c/Tavir"
                                          << "\"/x/a\\\\\"\\\\$b\\\\`c/Tavir\" %f";
        // A single % would start a field code such as %f, so it is doubled; that alone does not
        // call for quotes. The next row shows that doubling still applies inside quotes.
        QTest::newRow("percent") << "/x/100%/Tavir"
                                 << "/x/100%%/Tavir %f";
        QTest::newRow("percent and blank") << "/x/100 %/Tavir"
                                           << "\"/x/100 %%/Tavir\" %f";
        QTest::newRow("tilde") << "/x/~a/Tavir"
                               << "\"/x/~a/Tavir\" %f";
        QTest::newRow("semicolon") << "/x/a;rm -rf ~/Tavir"
                                   << "\"/x/a;rm -rf ~/Tavir\" %f";
    }
    void execQuotingKeepsThePathOneArgument()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExec(program), exec);
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
