#pragma once
// The history of one text box of the search and replace dialogs: ten keys of one
// section of the settings file, newest first (setting::FindText1 and friends).
#include <QString>
#include <QStringList>

#include "formats/settings.h"

class QComboBox;

namespace tavir {

class TextHistory {
public:
    // file and list must outlive the history.
    TextHistory(SettingsFile &file, const ListSetting &list) : file_(file), list_(list) {}

    // Empties box, gives it the value of the list's first key (empty when
    // missing) and lists every non-empty value of its keys in key order.
    void Load(QComboBox &box);
    // Writes nothing when text equals the first entry listed at Load (exactly).
    // Otherwise shifts the listed entries down one key (key k+1 gets entry k, or
    // the empty value where the list has no entry k; the last entry falls off),
    // writes text to the first key and saves the file. Equal texts further down stay.
    void Save(const QString &text) const;

private:
    SettingsFile &file_;
    const ListSetting &list_;
    QStringList entries_;
};

}  // namespace tavir
