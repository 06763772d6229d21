/*
 * Keeps recent paths in memory, newest first, between ReadList and WriteList; changes reach the
 * settings object with WriteList.
 */
#include "framework/CRecentFileList.h"

#include <QFileInfo>

#include "framework/strings.h"

namespace tavir {

CRecentFileList::CRecentFileList(int size) : size_(size) {}

void CRecentFileList::Add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known path to the front: A, B, C becomes C, A, B when C
    // is added.
    entries_.removeAll(absolute);
    entries_.prepend(absolute);
    while (entries_.size() > size_)
        entries_.removeLast();
}

void CRecentFileList::Remove(int index)
{
    // An index outside the list is ignored, so the -1 of a failed indexOf may be passed.
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

void CRecentFileList::ReadList(const SettingsFile &file)
{
    entries_.clear();
    const std::vector<std::string> stored = file.GetList(setting::RecentFiles);
    // An empty slot is skipped but still counts towards size_.
    for (int i = 0; i < size_ && i < int(stored.size()); ++i)
        if (!stored[size_t(i)].empty())
            entries_.append(FromPath(stored[size_t(i)]));  // path bytes as the system has them
}

void CRecentFileList::WriteList(SettingsFile &file) const
{
    std::vector<std::string> paths;
    for (const QString &e : entries_)
        paths.push_back(ToPath(e));
    file.ReplaceListSection(setting::RecentFiles, paths);
}

}  // namespace tavir
