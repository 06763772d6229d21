#pragma once
// Installing the script's files one after another, each completely (with its
// question) before the next, with progress and cancel between files.
#include "SetupScript.h"

#include <string>
#include <vector>

namespace setup {

class InstallUi {
public:
    virtual ~InstallUi() = default;
    // Lets waiting events run (the cancel button, repainting); false when the
    // program is asked to quit.
    virtual bool PumpEvents() = 0;
    virtual bool CancelRequested() const = 0;
    virtual void ShowProgress(int percent) = 0;
    virtual void ShowFiles(const std::string &source, const std::string &destination) = 0;
    // True to replace the installed file with the new one.
    virtual bool AskOverwrite(const std::string &installedFile, const std::string &newFile) = 0;
    // Message 1 (file in use) or 2 (not installed) for the entry's source name.
    virtual void Message(int id, const std::string &sourceName) = 0;
};

// True when a target name stays inside its destination directory: not empty,
// not absolute, without '/' or '\\' and other than "." and "..".
bool IsPlainFileName(const std::string &name);

// Installs every file; true when each entry was handled (installed, kept or
// reported), false when the user cancelled or the program is quitting. Files
// installed before that stay installed.
bool InstallFiles(const std::vector<FileEntry> &files, const std::string &sourceDir, const std::string &targetDir,
                  InstallUi &ui);

}  // namespace setup
