/*
 * Registers the program with the desktop by writing small files below the user's data and
 * configuration folders. WriteDesktopIntegration calls one writer for each kind of file; a writer
 * returns true only when it wrote something, and that result decides whether a cache update joins
 * the returned command list. StartDetached later launches that list, so writing and launching stay
 * separate steps. DesktopExec builds the quoted command line that goes into the desktop entry.
 */
#include "app/desktopIntegration.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tavir {

namespace {

const char *const kMimeType = "application/x-tavir-database";
const char *const kDesktopName = "tavir.desktop";
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Creates missing parent folders and replaces a file that exists, so the callers decide beforehand
// whether it may be touched. True means that every byte was accepted and flushed.
bool WriteNew(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size() && f.flush();
}

// A missing or unreadable file gives the same empty result as an empty one; where the difference
// matters, callers ask QFile::exists.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteMimePackage(const QString &dataHome)
{
    const QString path = dataHome + QStringLiteral("/mime/packages/tavir-tvx.xml");
    if (QFile::exists(path))
        return false;
    return WriteNew(path,
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                      "  <mime-type type=\"application/x-tavir-database\">\n"
                                      "    <comment>Tavir Datenbankdatei</comment>\n"
                                      "    <icon name=\"tavir\"/>\n"
                                      "    <glob pattern=\"*.tvx\"/>\n"
                                      "  </mime-type>\n"
                                      "</mime-info>\n"));
}

// An entry of ours is rewritten when it lacks the icon (written by an earlier
// version); an entry the user or another program wrote is left alone.
bool WriteDesktopEntry(const QString &program, const QString &dataHome)
{
    const QString path = dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopName);
    const QByteArray old = ReadAll(path);
    // The leading line breaks tie both searches to the start of a line: "GenericName=Tavir" does
    // not mark an entry as ours.
    if (QFile::exists(path) && !(old.contains("\nName=Tavir\n") && !old.contains("\nIcon=")))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tavir\nComment=Tavir Datenbank\n"
                                         "Exec=%1\nIcon=tavir\nMimeType=%2;\nCategories=Office;Database;\n"
                                         "Terminal=false\n")
                              .arg(DesktopExec(program), QLatin1String(kMimeType));
    return WriteNew(path, entry.toUtf8());
}

bool WriteIcons(const QString &dataHome)
{
    bool wrote = false;
    for (int size : kIconSizes) {
        // The size fills both %2 places: 48 gives icons/hicolor/48x48/apps/tavir.png.
        const QString path = QStringLiteral("%1/icons/hicolor/%2x%2/apps/tavir.png").arg(dataHome).arg(size);
        if (QFile::exists(path))
            continue;
        const QByteArray png = ReadAll(QStringLiteral(":/images/TAVIR%1.png").arg(size));
        // A size without a picture in the resources reads as empty and is skipped, so no empty
        // icon file appears. One written size is enough for a true result.
        if (!png.isEmpty() && WriteNew(path, png))
            wrote = true;
    }
    return wrote;
}

// Makes Tavir the type's default only when mimeapps.list names none for it.
bool WriteDefaultApplication(const QString &configHome)
{
    const QString path = configHome + QStringLiteral("/mimeapps.list");
    QString text = QString::fromUtf8(ReadAll(path));
    // The whole text is searched, so a line for the type under any group heading counts as a
    // choice already made.
    if (text.contains(QLatin1String(kMimeType) + QLatin1Char('=')))
        return false;
    const QString line = QLatin1String(kMimeType) + QLatin1Char('=') + QLatin1String(kDesktopName) + QLatin1Char('\n');
    const QString section = QStringLiteral("[Default Applications]\n");
    const qsizetype at = text.indexOf(section);
    if (at >= 0) {
        // Directly after the heading the line is sure to belong to this group, whatever groups
        // follow.
        text.insert(at + section.size(), line);
    } else {
        // Without this line break the new heading would be glued to an unfinished last line and
        // not be read as a heading.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += section + line;
    }
    return WriteNew(path, text.toUtf8());
}

void AddIfInstalled(QList<DesktopCommand> &commands, const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        commands.append({found, arguments});
}

}  // namespace

DesktopFolders UserDesktopFolders()
{
    auto folder = [](const char *variable, const char *fallback) {
        const QString v = qEnvironmentVariable(variable);
        // An unset variable gives an empty string, which is not absolute, so it takes the fallback
        // below the home folder just as a relative path does.
        return QDir::isAbsolutePath(v) ? v : QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
    };
    return {folder("XDG_DATA_HOME", ".local/share"), folder("XDG_CONFIG_HOME", ".config")};
}

QString DesktopExec(const QString &program)
{
    // A path without reserved characters stands unquoted (only % is doubled), as
    // simple launchers such as xdg-open take Exec's first word as it is.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::none_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); }))
        return QString(program).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral(" %f");
    // Inside double quotes \ " ` $ take a backslash and % is doubled; the value as
    // a whole is then a desktop-file string, whose own escape doubles backslashes.
    QString quoted;
    // Example: /opt/my $app becomes /opt/my \$app in the loop and /opt/my \\$app after the
    // replacement below. A backslash in the path itself ends up as four.
    for (QChar c : program) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    // Has to follow the loop, since the backslashes added there must be doubled as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

QList<DesktopCommand> WriteDesktopIntegration(const QString &program, const DesktopFolders &folders)
{
    QList<DesktopCommand> commands;
    // With an empty data folder the paths would start at the file system's root, so nothing is
    // written, not even the default application.
    if (folders.dataHome.isEmpty())
        return commands;
    if (WriteMimePackage(folders.dataHome))
        AddIfInstalled(commands, QStringLiteral("update-mime-database"), {folders.dataHome + QStringLiteral("/mime")});
    const bool entry = WriteDesktopEntry(program, folders.dataHome);
    if (entry)
        AddIfInstalled(commands, QStringLiteral("update-desktop-database"),
                       {folders.dataHome + QStringLiteral("/applications")});
    if (WriteIcons(folders.dataHome))
        AddIfInstalled(
            commands, QStringLiteral("gtk-update-icon-cache"),
            {QStringLiteral("-f"), QStringLiteral("-t"), folders.dataHome + QStringLiteral("/icons/hicolor")});
    // No cache update depends on this file, so the result is dropped.
    if (!folders.configHome.isEmpty())
        WriteDefaultApplication(folders.configHome);
    return commands;
}

void StartDetached(const QList<DesktopCommand> &commands)
{
    for (const DesktopCommand &c : commands) {
        QProcess p;
        p.setProgram(c.program);
        p.setArguments(c.arguments);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        // A detached process outlives the local QProcess object, whose destructor would kill one
        // begun with start(). A failed launch is ignored.
        p.startDetached();
    }
}

}  // namespace tavir
