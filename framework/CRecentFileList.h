#pragma once
// The list of the most recently used files: newest first, no path twice, at most
// Size entries, kept in a profile section as "File1" to "FileN".
#include <QString>
#include <QStringList>

namespace tavir {

class CRecentFileList {
public:
    CRecentFileList(QString section, QString entryFormat, int size);

    // Puts path (made absolute) at the front; an older entry of it goes.
    void Add(const QString &path);
    void Remove(int index);
    const QStringList &Entries() const { return entries_; }
    int Size() const { return size_; }

    // Reads and writes the section of profile file iniPath. Writing replaces the
    // whole section with the entries there are.
    void ReadList(const std::string &iniPath);
    void WriteList(const std::string &iniPath) const;

private:
    QString section_;
    QString entryFormat_;  // "File%1"
    int size_;
    QStringList entries_;
};

}  // namespace tavir
