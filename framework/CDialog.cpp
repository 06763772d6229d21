/*
 * Runs modal dialogs whose controls carry numeric ids and trade values with members through
 * DoDataExchange. DoModal calls OnInitDialog, which fills the controls, and then enters the event
 * loop; OK reads them back and ends the loop if no check failed. The template id also yields the
 * dialog's help context, which both the help button and F1 use.
 */
#include "framework/CDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "resources/commandIds.h"

namespace tavir {

CDialog::CDialog(unsigned templateId, QWidget *parent) : QDialog(parent), templateId_(templateId)
{
    ApplyDialogColours(this);
    // The main frame's help mode reads this property when a click lands in the dialog.
    setProperty("helpContext", qulonglong(HelpResourceBase + templateId));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int CDialog::DoModal()
{
    // A false from OnInitDialog means the dialog is never shown and the caller sees a cancel.
    if (!OnInitDialog())
        return IDCANCEL;
    return exec();
}

QWidget *CDialog::GetDlgItem(int id) const
{
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        QVariant v = w->property("controlId");
        // A widget without the property gives an invalid value, which would convert to 0 and
        // wrongly match id 0.
        if (v.isValid() && v.toInt() == id)
            return w;
    }
    return nullptr;
}

void CDialog::SetControlId(QWidget *control, int id)
{
    control->setProperty("controlId", id);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange &) {}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    done(IDOK);
}

void CDialog::OnCancel()
{
    done(IDCANCEL);
}

void CDialog::OnHelp()
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(HELP_CONTEXT, HelpResourceBase + templateId_);
}

void CDialog::ConnectHelpButton(QPushButton *button)
{
    connect(button, &QPushButton::clicked, this, [this] { OnHelp(); });
}

CDialog::StandardButtons CDialog::CreateStandardButtons()
{
    StandardButtons b{new QPushButton(QStringLiteral("OK"), this), new QPushButton(QStringLiteral("Abbrechen"), this),
                      new QPushButton(QStringLiteral("&Hilfe"), this)};
    SetControlId(b.ok, IDOK);
    SetControlId(b.cancel, IDCANCEL);
    SetControlId(b.help, int(cmd::Help));
    b.ok->setDefault(true);
    for (QPushButton *button : {b.ok, b.cancel, b.help})
        button->setAutoDefault(true);
    connect(b.ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(b.cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    ConnectHelpButton(b.help);
    return b;
}

}  // namespace tavir

namespace tavir {

void CDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        return;
    }
    // Escape goes on to QDialog, which calls reject and so ends in OnCancel.
    QDialog::keyPressEvent(event);
}

}  // namespace tavir
