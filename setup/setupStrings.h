#pragma once
// The installer's texts, by number where its messages have one.
namespace setup {

inline constexpr int IdsFileInUse = 1;
inline constexpr int IdsCannotInstall = 2;

inline constexpr const char *FileInUseText = "Datei %s wird genutzt und konnte\n deshalb nicht installiert werden.\n\n";
inline constexpr const char *CannotInstallText = "Datei %s konnte nicht installiert werden.";
inline constexpr const char *FatalText = "Programm konnte nicht installiert werden!";
inline constexpr const char *NoGroupText = "-Keine-";

// The text of message 1 or 2.
inline const char *MessageText(int id)
{
    return id == IdsFileInUse ? FileInUseText : CannotInstallText;
}

}  // namespace setup
