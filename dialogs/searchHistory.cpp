#include "dialogs/searchHistory.h"

#include <cstdio>

#include <QComboBox>

#include "framework/strings.h"
#include "platform/profile.h"

namespace tavir {
namespace {

constexpr unsigned HistoryLength = 10;
// A value is read into a buffer of 260 bytes, its terminating zero included.
constexpr size_t ValueBytes = 259;

}  // namespace

std::string TextHistory::key(unsigned n) const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format_, n);
    return buf;
}

void TextHistory::Load(QComboBox &box)
{
    box.clear();
    entries_.clear();
    const std::string ini = TavirIniPath();
    for (unsigned n = 1; n <= HistoryLength; ++n) {
        std::string value = GetPrivateProfileString(section_, key(n), "", ini);
        if (value.size() > ValueBytes)
            value.resize(ValueBytes);
        if (n == 1)
            box.setEditText(FromAnsi(value));
        if (!value.empty())
            entries_ << FromAnsi(value);
    }
    const QString first = box.currentText();
    box.addItems(entries_);
    // Adding the first item makes it the current one, which would replace a
    // typed-looking text; the text of key 01 stays what the box shows.
    box.setCurrentIndex(-1);
    box.setEditText(first);
}

void TextHistory::Save(const QString &text) const
{
    const QString top = entries_.isEmpty() ? QString() : entries_.front();
    if (text == top)
        return;
    const std::string ini = TavirIniPath();
    for (unsigned k = HistoryLength - 1; k >= 1; --k) {
        const std::string value = k <= unsigned(entries_.size()) ? ToAnsi(entries_[int(k) - 1]) : std::string();
        WritePrivateProfileString(section_, key(k + 1), value, ini);
    }
    WritePrivateProfileString(section_, key(1), ToAnsi(text), ini);
}

}  // namespace tavir
