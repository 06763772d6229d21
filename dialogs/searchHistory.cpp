#include "dialogs/searchHistory.h"

#include <QComboBox>

#include "framework/strings.h"

namespace tavir {

void TextHistory::Load(QComboBox &box)
{
    box.clear();
    entries_.clear();
    const std::vector<std::string> values = file_.GetList(list_);
    for (const std::string &value : values)
        if (!value.empty())
            entries_ << FromAnsi(value);
    box.addItems(entries_);
    // Adding the first item made it current: the box shows the first key's
    // value instead, which is empty when that key is.
    box.setCurrentIndex(-1);
    box.setEditText(values.empty() ? QString() : FromAnsi(values.front()));
}

void TextHistory::Save(const QString &text) const
{
    const QString top = entries_.isEmpty() ? QString() : entries_.front();
    if (text == top)
        return;
    std::vector<std::string> shifted{ToAnsi(text)};
    for (const QString &entry : entries_)
        shifted.push_back(ToAnsi(entry));
    file_.SetList(list_, shifted);  // keys beyond the entries become empty
    file_.Save();
}

}  // namespace tavir
