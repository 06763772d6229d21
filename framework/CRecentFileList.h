#pragma once
// The list of the most recently used files: newest first, no path twice, at most
// Size entries, kept in the settings file's recent-file section.
#include <QString>
#include <QStringList>

#include "formats/settings.h"

namespace tavir {

class CRecentFileList {
public:
    explicit CRecentFileList(int size);

    // Puts path (made absolute) at the front; an older entry of it goes.
    void Add(const QString &path);
    void Remove(int index);
    const QStringList &Entries() const { return entries_; }
    int Size() const { return size_; }

    // Reads and writes the section in file (in memory). Writing replaces the
    // whole section with the entries there are.
    void ReadList(const SettingsFile &file);
    void WriteList(SettingsFile &file) const;

private:
    int size_;
    QStringList entries_;
};

}  // namespace tavir
