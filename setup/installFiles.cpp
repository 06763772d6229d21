/*
 * Installs the script's files in order and reports problems through InstallUi instead of stopping.
 * For each file VerFindFile settles the destination, then VerInstallFile writes it or leaves a
 * temporary file, whose fate InstallOne decides. A failed file does not end the run; a quit or
 * cancel does, before the next file starts.
 */
#include "installFiles.h"

#include "setupStrings.h"
#include "ver.h"

#include <cstdio>

namespace setup {
namespace {

void InstallOne(const FileEntry &file, const std::string &sourceDir, const std::string &targetDir, InstallUi &ui)
{
    // The name is appended to the destination directory, so one like "../x" would lead out of it.
    if (!IsPlainFileName(file.targetName)) {
        ui.ShowFiles(sourceDir + "/" + file.sourceName, file.targetName);
        ui.Message(IdsCannotInstall, file.sourceName);
        return;
    }
    std::string curDir, destDir;
    const unsigned found = VerFindFile(file.shared ? VffIsSharedFile : 0, file.targetName, targetDir, curDir, destDir);
    ui.ShowFiles(sourceDir + "/" + file.sourceName, destDir + "/" + file.targetName);
    if (found == VffFileInUse) {
        ui.Message(IdsFileInUse, file.sourceName);
        return;
    }
    std::string tmp;
    const unsigned result =
        VerInstallFile(ViffDontDeleteOld, file.sourceName, file.targetName, sourceDir, destDir, curDir, tmp);
    // The temporary file lies in the destination directory, where it was written.
    const std::string temporary = destDir + "/" + tmp;
    // Both flags together mean the new file waits under its temporary name for the user's answer:
    // yes repeats the call with force and the same tmp, no deletes the temporary file and keeps
    // the installed one.
    if ((result & VifTempFileLeft) && (result & VifMismatch)) {
        if (ui.AskOverwrite(curDir + "/" + file.targetName, temporary)) {
            if (VerInstallFile(ViffForceInstall, file.sourceName, file.targetName, sourceDir, destDir, curDir, tmp))
                ui.Message(IdsCannotInstall, file.sourceName);
        } else {
            std::remove(temporary.c_str());
        }
    } else if (result & VifTempFileLeft) {
        std::remove(temporary.c_str());
        ui.Message(IdsCannotInstall, file.sourceName);
    } else if (result != 0) {
        ui.Message(IdsCannotInstall, file.sourceName);
    }
}

}  // namespace

bool IsPlainFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool InstallFiles(const std::vector<FileEntry> &files, const std::string &sourceDir, const std::string &targetDir,
                  InstallUi &ui)
{
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        // Events run first, since a click on the cancel button is noticed only through them.
        if (!ui.PumpEvents())
            return false;
        if (ui.CancelRequested())
            return false;
        // The division comes first and is a whole number: three files show 33, 66 and 99.
        ui.ShowProgress(100 / count * (i + 1));
        InstallOne(files[i], sourceDir, targetDir, ui);
    }
    return true;
}

}  // namespace setup
