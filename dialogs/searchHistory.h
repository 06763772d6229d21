#pragma once
// The history of one text box of the search and replace dialogs, kept in
// TAVIR.INI as ten keys of one section, newest first (key format "Find1%.2u" gives
// Find101 to Find110).
#include <QString>
#include <QStringList>

class QComboBox;

namespace tavir {

class TextHistory {
public:
    // section and keyFormat must outlive the history (string literals).
    TextHistory(const char *section, const char *keyFormat) : section_(section), format_(keyFormat) {}

    // Empties box, gives it the value of key 01 (empty when missing) and lists
    // every non-empty value of keys 01 to 10 in key order.
    void Load(QComboBox &box);
    // Writes nothing when text equals the first entry listed at Load (exactly).
    // Otherwise shifts the listed entries down one key (key k+1 gets entry k, or
    // the empty value where the list has no entry k; entry 10 falls off) and
    // writes text to key 01. Equal texts further down stay.
    void Save(const QString &text) const;

    const QStringList &Entries() const { return entries_; }

private:
    std::string key(unsigned n) const;

    const char *section_;
    const char *format_;
    QStringList entries_;
};

}  // namespace tavir
