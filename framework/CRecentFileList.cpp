#include "framework/CRecentFileList.h"

#include <QFileInfo>

#include "framework/strings.h"
#include "platform/profile.h"

namespace tavir {

CRecentFileList::CRecentFileList(QString section, QString entryFormat, int size)
    : section_(std::move(section)), entryFormat_(std::move(entryFormat)), size_(size)
{}

void CRecentFileList::Add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    entries_.removeAll(absolute);
    entries_.prepend(absolute);
    while (entries_.size() > size_)
        entries_.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

void CRecentFileList::ReadList(const std::string &iniPath)
{
    entries_.clear();
    for (int i = 1; i <= size_; ++i) {
        const std::string v =
            GetPrivateProfileString(section_.toStdString(), entryFormat_.arg(i).toStdString(), "", iniPath);
        if (!v.empty())
            entries_.append(FromPath(v));  // path bytes as the system has them
    }
}

void CRecentFileList::WriteList(const std::string &iniPath) const
{
    DeletePrivateProfileKey(section_.toStdString(), "", iniPath);
    for (int i = 0; i < entries_.size(); ++i)
        WritePrivateProfileString(section_.toStdString(), entryFormat_.arg(i + 1).toStdString(), ToPath(entries_[i]),
                                  iniPath);
}

}  // namespace tavir
