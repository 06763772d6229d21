#pragma once
// Tavir's place on the freedesktop desktop: the MIME type of *.tvx, a desktop
// entry that opens such files with this program, its icon in the user's icon
// theme, and the caches that make file managers know them. Everything goes into
// the user's own folders and is written only where nothing of it exists yet.
#include <QString>
#include <QStringList>

namespace tavir {

struct DesktopFolders {
    QString dataHome;    // $XDG_DATA_HOME (default ~/.local/share)
    QString configHome;  // $XDG_CONFIG_HOME (default ~/.config)
};

// The user's folders from the environment, with the usual defaults.
DesktopFolders UserDesktopFolders();

// One external program to run after the files are written (the MIME and desktop
// caches), with its arguments.
struct DesktopCommand {
    QString program;
    QStringList arguments;
};

// Writes what is missing: the MIME package, the desktop entry (also rewritten
// when it is one of ours without an icon), the icons in the usual sizes and a
// default application for the type when the user has none. program is the full
// path of the executable the entry runs. Returns the cache updates to run for
// what was written (none when nothing changed); programs that are not installed
// are left out.
QList<DesktopCommand> WriteDesktopIntegration(const QString &program, const DesktopFolders &folders);

// Runs the commands without waiting for them, so that the first paint does not.
void StartDetached(const QList<DesktopCommand> &commands);

// The Exec value that runs program with a file argument, quoted by the desktop
// entry rules where the path needs it (no text of the path can add a second
// argument or command).
QString DesktopExec(const QString &program);

}  // namespace tavir
