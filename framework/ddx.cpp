/*
 * Moves values between controls and variables in the direction dx gives, and checks them when
 * reading. The steps run in sequence on one CDataExchange, with a DDV_ check after the DDX_ step
 * that fetched its value. The first Fail() sets a flag that each step tests at its start, so a
 * single message appears and the focus stays on the control at fault.
 */
#include "framework/ddx.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

void CDataExchange::Fail(QLineEdit *control, unsigned stringId, const QString &message)
{
    failed_ = true;
    // The message comes before the focus change, since its box would otherwise take the focus away
    // again.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION, HelpPromptBase + stringId);
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        control->selectAll();
    }
}

void DDX_Text(CDataExchange &dx, QLineEdit *edit, int &value)
{
    if (dx.Failed() || !edit)
        return;
    if (!dx.SaveAndValidate()) {
        edit->setText(QString::number(value));
        return;
    }
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    // Empty text, "12a" or a number beyond int fails; value then keeps what it held.
    if (!ok) {
        dx.Fail(edit, ids::ParseInt, LoadQString(ids::ParseInt));
        return;
    }
    value = v;
}

void DDX_Text(CDataExchange &dx, QLineEdit *edit, QString &value)
{
    if (dx.Failed() || !edit)
        return;
    if (dx.SaveAndValidate())
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_Check(CDataExchange &dx, QAbstractButton *box, int &value)
{
    if (dx.Failed() || !box)
        return;
    if (dx.SaveAndValidate())
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void DDX_Radio(CDataExchange &dx, std::initializer_list<QAbstractButton *> group, int &value)
{
    if (dx.Failed())
        return;
    int index = 0;
    if (dx.SaveAndValidate()) {
        value = -1;
        for (QAbstractButton *b : group) {
            // A null entry still counts, so positions stay fixed: with the third of four buttons
            // checked, value is 2.
            if (b && b->isChecked())
                value = index;
            ++index;
        }
        return;
    }
    for (QAbstractButton *b : group) {
        if (b)
            b->setChecked(index == value);
        ++index;
    }
}

void DDV_MinMaxInt(CDataExchange &dx, QLineEdit *edit, int value, int min, int max)
{
    if (dx.Failed() || !dx.SaveAndValidate())
        return;
    // Both bounds are allowed: with 1 to 10, 10 passes and 11 fails.
    if (value < min || value > max)
        dx.Fail(edit, ids::ParseIntRange, LoadQString(ids::ParseIntRange).arg(min).arg(max));
}

void DDV_MaxChars(CDataExchange &dx, QLineEdit *edit, const QString &value, int maxChars)
{
    if (dx.Failed())
        return;
    if (!dx.SaveAndValidate()) {
        if (edit)
            edit->setMaxLength(maxChars);
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() > maxChars)
        dx.Fail(edit, ids::ParseStringSize, LoadQString(ids::ParseStringSize).arg(maxChars));
}

}  // namespace tavir
