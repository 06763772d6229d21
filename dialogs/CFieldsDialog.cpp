/*
 * Edits the fields of a database in place: renaming, inserting and deleting change db_ at once, so
 * Cancel undoes nothing. Row n of the list stands for field n, and the handlers must keep the two
 * in step. They block the list's signals while they change it, since onSelect would otherwise run
 * halfway through and overwrite the name box. Renaming and inserting read the box through
 * readName, let the store's functions decide, and then show the name as it was stored.
 */
#include "dialogs/CFieldsDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/AfxMessageBox.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"
#include "resources/controlIds/FieldsDialog.h"
#include "store/PersonList.h"
#include "store/fieldRules.h"

namespace tavir {

CFieldsDialog::CFieldsDialog(PersonList &database, QWidget *parent) : CDialog(res::FieldsDialog, parent), db_(database)
{
    setWindowTitle(QStringLiteral("Datenfelder festlegen"));
    auto *group = new QGroupBox(this);
    SetControlId(group, ctl::fields::Group);
    auto *label = new QLabel(QStringLiteral("&Name"), group);
    SetControlId(label, ctl::fields::NameLabel);
    nameBox_ = new QLineEdit(group);
    SetControlId(nameBox_, ctl::fields::NameBox);
    label->setBuddy(nameBox_);
    list_ = new QListWidget(group);
    SetControlId(list_, ctl::fields::FieldList);
    rename_ = new QPushButton(QStringLiteral("&Ändern"), group);
    SetControlId(rename_, ctl::fields::Rename);
    insert_ = new QPushButton(QStringLiteral("&Einfügen nach"), group);
    SetControlId(insert_, ctl::fields::InsertAfter);
    // Insert and delete stay disabled until updateButtons asks the database which edits it allows.
    insert_->setEnabled(false);
    delete_ = new QPushButton(QStringLiteral("&Löschen"), group);
    SetControlId(delete_, ctl::fields::Delete);
    delete_->setEnabled(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok_, ctl::fields::Ok);
    ok_->setDefault(true);
    help_ = new QPushButton(QStringLiteral("&Hilfe"), this);
    SetControlId(help_, ctl::fields::Help);
    // Return presses the button that has the focus, and OK from the name box and the list.
    for (QPushButton *b : {rename_, insert_, delete_, help_})
        b->setAutoDefault(true);

    auto *grid = new QGridLayout(group);
    grid->addWidget(label, 0, 0);
    grid->addWidget(nameBox_, 1, 0);
    grid->addWidget(list_, 2, 0, 4, 1);
    grid->addWidget(rename_, 1, 1);
    grid->addWidget(insert_, 2, 1);
    grid->addWidget(delete_, 3, 1);
    grid->setRowStretch(5, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(help_);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // currentRowChanged also fires when code moves the selection, not only the user, which is why
    // the other methods block the list's signals around setCurrentRow.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { onSelect(); });
    connect(rename_, &QPushButton::clicked, this, &CFieldsDialog::onRename);
    connect(insert_, &QPushButton::clicked, this, &CFieldsDialog::onInsert);
    connect(delete_, &QPushButton::clicked, this, &CFieldsDialog::onDelete);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    ConnectHelpButton(help_);
}

void CFieldsDialog::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, nameBox_, fieldNameText);
    DDV_MaxChars(dx, nameBox_, fieldNameText, MaxNameLength);
}

bool CFieldsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without the block, selecting row 0 would already call onSelect; the name is shown explicitly
    // below instead.
    const QSignalBlocker block(list_);
    for (int i = 0; i < db_.GetFieldCount(); ++i)
        list_->addItem(FromAnsi(db_.GetFieldName(i)));
    if (db_.GetFieldCount() > 0) {
        list_->setCurrentRow(0);
        showName(FromAnsi(db_.GetFieldName(0)));
    }
    updateButtons();
    nameBox_->setFocus(Qt::OtherFocusReason);
    return true;
}

// Closing keeps every change that was applied; a name typed but not applied is dropped.
void CFieldsDialog::OnOK()
{
    EndDialog(IDOK);
}

void CFieldsDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CFieldsDialog::showName(const QString &name)
{
    nameBox_->setText(name);
    nameBox_->selectAll();
    nameBox_->setFocus(Qt::OtherFocusReason);
}

bool CFieldsDialog::readName()
{
    // Copies the box into fieldNameText and applies the length limit from DoDataExchange. On false
    // the callers stop before touching the database.
    return UpdateData(true);
}

void CFieldsDialog::updateButtons()
{
    const FieldButtons b = FieldButtonStates(db_);
    rename_->setEnabled(b.rename);
    insert_->setEnabled(b.insert);
    delete_->setEnabled(b.remove);
}

void CFieldsDialog::onSelect()
{
    const int row = list_->currentRow();
    // The row is -1 when nothing is selected, and the name box then keeps its text.
    if (row >= 0 && row < db_.GetFieldCount())
        showName(FromAnsi(db_.GetFieldName(row)));
}

void CFieldsDialog::onRename()
{
    if (!readName())
        return;
    const int row = list_->currentRow();
    const std::string name = ToAnsi(fieldNameText);
    switch (RenameField(db_, row, name)) {
    case FieldEdit::Ignored: return;
    // A duplicate goes on to the code below after the message, so the box returns to the name the
    // field still has.
    case FieldEdit::Duplicate: AfxMessageBox(ids::DuplicateFieldName, MB_OK | MB_ICONSTOP); break;
    case FieldEdit::Applied: break;
    }
    // Read back from the database rather than taken from the box, so list and box show what was
    // really stored.
    const QString stored = FromAnsi(db_.GetFieldName(row));
    {
        const QSignalBlocker block(list_);
        list_->item(row)->setText(stored);
        list_->setCurrentRow(row);
    }
    showName(stored);
}

void CFieldsDialog::onInsert()
{
    if (!readName())
        return;
    int newIndex = -1;
    switch (InsertFieldAfter(db_, list_->currentRow(), ToAnsi(fieldNameText), &newIndex)) {
    case FieldEdit::Ignored: return;
    // Unlike in onRename, a duplicate returns here and leaves the typed name in the box, ready to
    // be changed and tried again.
    case FieldEdit::Duplicate: AfxMessageBox(ids::DuplicateFieldName, MB_OK | MB_ICONSTOP); return;
    case FieldEdit::Applied: break;
    }
    const QString stored = FromAnsi(db_.GetFieldName(newIndex));
    {
        const QSignalBlocker block(list_);
        // The list gets its item at the index reported by the store, which keeps rows and field
        // numbers equal.
        list_->insertItem(newIndex, stored);
        list_->setCurrentRow(newIndex);
    }
    updateButtons();
    showName(stored);
}

void CFieldsDialog::onDelete()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    // The question is asked only when the store calls for it; No and Cancel both leave the field
    // alone.
    if (DeleteFieldNeedsQuestion(db_) && AfxMessageBox(ids::AskDeleteField, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    int next;
    {
        // takeItem can move the selection by itself. The block keeps onSelect from running while
        // the list has already lost the row but the database still has the field.
        const QSignalBlocker block(list_);
        // takeItem hands the item over to the caller, who has to delete it.
        delete list_->takeItem(row);
        next = DeleteField(db_, row);
        // next is the field to select after the deletion, numbered as the fields now stand. A
        // negative value means there is none, and the name box is then cleared.
        if (next >= 0)
            list_->setCurrentRow(next);
    }
    if (next >= 0)
        nameBox_->setText(FromAnsi(db_.GetFieldName(next)));
    else
        nameBox_->clear();
    // Asked again after each insertion or deletion, because the allowed edits depend on the state
    // of the database.
    updateButtons();
    nameBox_->selectAll();
    nameBox_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavir
