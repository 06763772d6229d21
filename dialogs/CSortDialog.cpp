/*
 * Shows one field list with a direction choice per sort key and writes the result straight into
 * the caller's keys. The constructor builds the three groups, OnInitDialog fills the lists and
 * shows the current keys, and OnOK reads the selections back and closes the gaps. This class
 * changes the keys in OnOK alone, so up to then the caller's keys stay as they were.
 */
#include "dialogs/CSortDialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/dialogFonts.h"
#include "framework/AfxMessageBox.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"
#include "store/PersonList.h"

namespace tavir {

namespace {

// A group box whose accelerator puts the focus on its list, even when one of its
// radio buttons is checked (the plain group box prefers that button).
class ListGroup : public QGroupBox {
public:
    ListGroup(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}
    // Set after construction, because the list is itself a child of this group; while it is null
    // or disabled, the plain group box handles the shortcut.
    QListWidget *list = nullptr;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Shortcut && list && list->isEnabled()) {
            list->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QGroupBox::event(e);
    }
};

// from must be at least 1. The whole key is copied, so the direction moves along with its field.
void moveUp(SortKeys &keys, int from)
{
    if (keys[from].fieldIndex != SortKeyNotUsed && keys[from - 1].fieldIndex == SortKeyNotUsed) {
        keys[from - 1] = keys[from];
        keys[from].fieldIndex = SortKeyNotUsed;
    }
}

}  // namespace

void CloseSortKeyGaps(SortKeys &keys)
{
    // The third call is needed when only the first key is unused: with (unused, B, C) the first
    // call does nothing, the second gives (B, unused, C) and the third (B, C, unused).
    moveUp(keys, 2);
    moveUp(keys, 1);
    moveUp(keys, 2);
}

CSortDialog::CSortDialog(SortKeys &keys, const PersonList &list, QWidget *parent)
    : CDialog(res::SortDialog, parent), keys_(keys), list_(list)
{
    setWindowTitle(QStringLiteral("Sortieren"));
    // The marked letters differ across these nine captions, so each accelerator leads to one
    // control.
    const char *titles[SortKeyCount] = {" &1. Sortierfeld ", " &2. Sortierfeld ", " &3. Sortierfeld "};
    const char *up[SortKeyCount] = {"&Aufwärts", "A&ufwärts", "Au&fwärts"};
    const char *down[SortKeyCount] = {"A&bwärts", "Ab&wärts", "Abw&ärts"};
    auto *groups = new QHBoxLayout;
    for (int k = 0; k < SortKeyCount; ++k) {
        auto *group = new ListGroup(QString::fromUtf8(titles[k]), this);
        SetControlId(group, ctl::sort::Group[k]);
        lists_[k] = new QListWidget(group);
        group->list = lists_[k];
        SetControlId(lists_[k], ctl::sort::List[k]);
        lists_[k]->setSelectionMode(QAbstractItemView::SingleSelection);
        ascending_[k] = new QRadioButton(QString::fromUtf8(up[k]), group);
        SetControlId(ascending_[k], ctl::sort::Ascending[k]);
        descending_[k] = new QRadioButton(QString::fromUtf8(down[k]), group);
        SetControlId(descending_[k], ctl::sort::Descending[k]);
        auto *box = new QVBoxLayout(group);
        box->addWidget(lists_[k], 1);
        box->addWidget(ascending_[k]);
        box->addWidget(descending_[k]);
        groups->addWidget(group);
    }
    const auto [ok, cancel, help] = CreateStandardButtons();
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
    ApplyDialogFonts(this, {lists_[0], lists_[1], lists_[2]});
}

bool CSortDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < SortKeyCount; ++k) {
        for (int i = 0; i < list_.GetFieldCount(); ++i)
            lists_[k]->addItem(FromAnsi(list_.GetFieldLabel(i)));
        const int field = keys_[k].fieldIndex;
        if (field >= 0 && field < list_.GetFieldCount())
            lists_[k]->setCurrentRow(field);
        else
            lists_[k]->setCurrentRow(-1);
        (keys_[k].descending ? descending_[k] : ascending_[k])->setChecked(true);
    }
    lists_[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

void CSortDialog::OnOK()
{
    for (int k = 0; k < SortKeyCount; ++k) {
        // The selection counts here, not the current row, as a list can have a current row with
        // nothing selected. Without a selection the key keeps its field.
        const QList<QListWidgetItem *> chosen = lists_[k]->selectedItems();
        if (chosen.isEmpty())
            continue;
        const int field = lists_[k]->row(chosen.front());
        bool taken = false;
        // Earlier keys already hold their new fields here: if the first key has just been given
        // field 3, choosing 3 again for the second switches the second off.
        for (int before = 0; before < k; ++before)
            taken = taken || keys_[before].fieldIndex == field;
        keys_[k].fieldIndex = static_cast<int16_t>(taken ? SortKeyNotUsed : field);
    }
    // Directions must be stored before the gaps close; afterwards a key may have moved away from
    // the radio buttons that belong to it.
    for (int k = 0; k < SortKeyCount; ++k)
        keys_[k].descending = descending_[k]->isChecked();
    CloseSortKeyGaps(keys_);
    EndDialog(IDOK);
}

}  // namespace tavir
