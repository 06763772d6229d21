/*
 * Shows a record number for editing and writes the result back through the reference the caller
 * passed in. OnInitDialog fills and selects the box, and OnOK converts the text and ends the
 * dialog; this class writes the caller's variable nowhere else.
 */
#include "dialogs/CGotoDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/CDigitEdit.h"
#include "dialogs/dialogFonts.h"
#include "framework/AfxMessageBox.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"

namespace tavir {

CGotoDialog::CGotoDialog(uint16_t &number, QWidget *parent) : CDialog(res::GotoDialog, parent), number_(number)
{
    setWindowTitle(QStringLiteral("Gehe zu"));
    auto *label = new QLabel(QStringLiteral("&Datensatz Nr.:"), this);
    SetControlId(label, ctl::go::Label);
    edit_ = new CDigitEdit(this);
    SetControlId(edit_, ctl::go::Number);
    edit_->setMaxLength(MaxDigits);
    label->setBuddy(edit_);
    const auto [ok, cancel, help] = CreateStandardButtons();
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(help, 2, 2);
    grid->setRowStretch(3, 1);
    ApplyDialogFonts(this, {edit_});
}

bool CGotoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    edit_->setText(QString::number(number_));
    edit_->selectAll();
    edit_->setFocus(Qt::OtherFocusReason);
    return true;
}

void CGotoDialog::OnOK()
{
    bool ok = false;
    const uint value = edit_->text().toUInt(&ok);
    // Five digits reach 99999, more than the 16-bit number holds, so the range test must come
    // before the cast: 70000 would otherwise wrap to 4464.
    number_ = ok && value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
    EndDialog(IDOK);
}

}  // namespace tavir
