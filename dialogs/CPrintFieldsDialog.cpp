/*
 * Lets the user choose which database fields are printed by moving entries between a list of
 * available fields and a list of printed ones. A 32-bit mask, with bit i standing for field i, is
 * the input and the result. OnInitDialog splits the fields over the lists by that mask; after that
 * the lists hold the current choice, and moves leave the mask alone. OnOK rebuilds it from the
 * printed list along with the text for the caller, so both are to be read after IDOK.
 */
#include "dialogs/CPrintFieldsDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/AfxMessageBox.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "framework/winVersion.h"
#include "resources/commandIds.h"
#include "resources/controlIds/pageSetup.h"
#include "store/PersonList.h"

namespace tavir {

namespace {

constexpr unsigned NoneChosen = 343;  // "- Keine ausgewählt -"
// Each entry carries its field index as item data, because its row says nothing about the field
// once entries have moved.
constexpr int FieldRole = Qt::UserRole;

int FieldOf(const QListWidgetItem *item)
{
    return item->data(FieldRole).toInt();
}

}  // namespace

// Joins the labels of the fields whose bits are set: mask 5, binary 101, names fields 0 and 2. The
// loop stops at 32 because the mask has no more bits and a longer shift would be undefined. An
// empty result gives the text for no selection.
QString FieldListText(const PersonList &db, uint32_t mask)
{
    QStringList labels;
    for (int i = 0; i < db.GetFieldCount() && i < 32; ++i)
        if (mask >> i & 1u)
            labels << FromAnsi(db.GetFieldLabel(i));
    return labels.isEmpty() ? LoadQString(NoneChosen) : labels.join(QStringLiteral(", "));
}

CPrintFieldsDialog::CPrintFieldsDialog(const PersonList &db, uint32_t mask, QWidget *parent)
    : CDialog(res::PrintFieldsDialog, parent), db_(db), mask_(mask)
{
    namespace id = ctl::printFields;
    setWindowTitle(QStringLiteral("Datenfeld-Auswahl"));
    auto *availableLabel = new QLabel(QStringLiteral("Daten&felder"), this);
    SetControlId(availableLabel, id::AvailableLabel);
    available_ = new QListWidget(this);
    SetControlId(available_, id::Available);
    availableLabel->setBuddy(available_);
    auto *printedLabel = new QLabel(QStringLiteral("&Druck-Datenfelder"), this);
    SetControlId(printedLabel, id::PrintedLabel);
    printed_ = new QListWidget(this);
    SetControlId(printed_, id::Printed);
    printedLabel->setBuddy(printed_);
    add_ = new QPushButton(QStringLiteral("H&inzufügen =>"), this);
    SetControlId(add_, id::Add);
    remove_ = new QPushButton(QStringLiteral("<= &Entfernen"), this);
    SetControlId(remove_, id::Remove);
    addAll_ = new QPushButton(QStringLiteral("&Alle hinzufügen =>"), this);
    SetControlId(addAll_, id::AddAll);
    const auto [ok, cancel, help] = CreateStandardButtons();
    ok_ = ok;
    for (QPushButton *b : {add_, remove_, addAll_})
        b->setEnabled(false);
    for (QListWidget *list : {available_, printed_}) {
        // In this mode a click toggles one entry and leaves the others selected, so several can be
        // moved at once.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->setFont(FontFromLogFont(StockVarFont()));
    }
    const unsigned v = GetVersion();
    if ((v & 0xFF) * 100 + (v >> 8 & 0xFF) >= 395)
        for (QWidget *w :
             std::initializer_list<QWidget *>{availableLabel, printedLabel, add_, remove_, addAll_, ok_, cancel, help})
            w->setFont(FontFromLogFont(StockVarFont()));

    auto *grid = new QGridLayout(this);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(available_, 1, 0, 5, 1);
    grid->addWidget(add_, 1, 1);
    grid->addWidget(remove_, 2, 1);
    grid->addWidget(addAll_, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(printedLabel, 0, 2);
    grid->addWidget(printed_, 1, 2, 5, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 3, 5, 1);

    connect(available_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(!available_->selectedItems().isEmpty()); });
    connect(printed_, &QListWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!printed_->selectedItems().isEmpty()); });
    connect(add_, &QPushButton::clicked, this, &CPrintFieldsDialog::onAdd);
    connect(remove_, &QPushButton::clicked, this, &CPrintFieldsDialog::onRemove);
    connect(addAll_, &QPushButton::clicked, this, &CPrintFieldsDialog::onAddAll);
    connect(available_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { onDoubleClick(available_, item); });
    connect(printed_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { onDoubleClick(printed_, item); });
}

// Appends the fields whose mask bit equals printed. With three fields and mask 5, the printed list
// gets 0 and 2 and the available list gets 1. It does not clear the list, so the caller has to
// pass an empty one.
void CPrintFieldsDialog::fill(QListWidget *list, bool printed)
{
    for (int i = 0; i < db_.GetFieldCount() && i < 32; ++i) {
        if (bool(mask_ >> i & 1u) != printed)
            continue;
        auto *item = new QListWidgetItem(FromAnsi(db_.GetFieldLabel(i)));
        item->setData(FieldRole, i);
        list->addItem(item);
    }
}

bool CPrintFieldsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    fill(available_, false);
    fill(printed_, true);
    addAll_->setEnabled(available_->count() > 0);
    return true;
}

// Moves one entry and keeps the target list sorted by field index. Both lists are blocked from
// signalling, so the selection handlers do not run and each caller must set the buttons itself.
void CPrintFieldsDialog::moveItem(QListWidget *from, QListWidget *to, QListWidgetItem *item)
{
    const QSignalBlocker blockFrom(from);
    const QSignalBlocker blockTo(to);
    const int field = FieldOf(item);
    // takeItem removes the entry without deleting it, and insertItem below hands it to the other
    // list, which then owns it.
    from->takeItem(from->row(item));
    item->setSelected(false);
    int row = 0;
    // With fields 0, 2 and 5 in the target, field 3 stops at row 2, in front of 5.
    while (row < to->count() && FieldOf(to->item(row)) < field)
        ++row;
    to->insertItem(row, item);
    item->setSelected(false);
}

void CPrintFieldsDialog::onAdd()
{
    // selectedItems returns a separate list, so taking entries out of the widget does not disturb
    // the loop.
    for (QListWidgetItem *item : available_->selectedItems())
        moveItem(available_, printed_, item);
    add_->setEnabled(false);
    addAll_->setEnabled(available_->count() > 0);
    remove_->setEnabled(!printed_->selectedItems().isEmpty());
    ok_->setFocus(Qt::OtherFocusReason);
}

void CPrintFieldsDialog::onRemove()
{
    for (QListWidgetItem *item : printed_->selectedItems())
        moveItem(printed_, available_, item);
    remove_->setEnabled(false);
    // The button that leads here is enabled only while something is selected, so at least one
    // entry is now available.
    addAll_->setEnabled(true);
    add_->setEnabled(!available_->selectedItems().isEmpty());
    add_->setFocus(Qt::OtherFocusReason);
}

void CPrintFieldsDialog::onAddAll()
{
    {
        const QSignalBlocker blockA(available_);
        const QSignalBlocker blockP(printed_);
        available_->clear();
        printed_->clear();
    }
    // Setting all bits makes fill put each field it visits into the printed list. Bits without a
    // field do no lasting harm, since OnOK builds the mask anew from the entries.
    mask_ = 0xFFFFFFFFu;
    fill(printed_, true);
    addAll_->setEnabled(false);
    add_->setEnabled(false);
    remove_->setEnabled(false);
    ok_->setFocus(Qt::OtherFocusReason);
}

void CPrintFieldsDialog::onDoubleClick(QListWidget *from, QListWidgetItem *item)
{
    // The double click's first click toggled the entry's selection; the entry moves
    // on its own.
    moveItem(from, from == available_ ? printed_ : available_, item);
    // Needed because moveItem suppressed the signals that would otherwise update the buttons.
    updateButtons();
    if (from == available_)
        ok_->setFocus(Qt::OtherFocusReason);
}

void CPrintFieldsDialog::updateButtons()
{
    add_->setEnabled(!available_->selectedItems().isEmpty());
    remove_->setEnabled(!printed_->selectedItems().isEmpty());
    addAll_->setEnabled(available_->count() > 0);
}

// Sets one bit for each printed entry: fields 0 and 2 give 1 | 4 = 5, and an empty list gives 0.
// The shift stays in range because fill adds no field above 31.
void CPrintFieldsDialog::OnOK()
{
    uint32_t mask = 0;
    for (int row = 0; row < printed_->count(); ++row)
        mask |= 1u << FieldOf(printed_->item(row));
    mask_ = mask;
    text_ = FieldListText(db_, mask_);
    EndDialog(IDOK);
}

}  // namespace tavir
