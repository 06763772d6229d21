/*
 * Translates the print dialog flags into Qt's dialog options, then relabels and extends the button
 * box for the mode in use. DoModal only reports how the dialog was closed; the printing itself is
 * left to the caller.
 */
#include "controls/CAppPrintDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>

#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "resources/controlIds/CommonDialogs.h"

namespace tavir {
namespace {}  // namespace

CAppPrintDialog::CAppPrintDialog(bool printSetupOnly, unsigned flags, QPrinter *printer, QWidget *parent)
    : QPrintDialog(printer, parent), setupOnly_(printSetupOnly)
{
    // setOptions replaces Qt's default set, so an option not added here is off. With
    // printSetupOnly false and flags 0x00000004, page size, print to file and page range are on
    // and the selection is off.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(flags & PD_HIDEPRINTTOFILE))
        options |= QAbstractPrintDialog::PrintToFile;
    if (!printSetupOnly)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!printSetupOnly && !(flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    setOptions(options);
    if (printSetupOnly)
        setWindowTitle(QStringLiteral("Druckereinrichtung"));
    setProperty("helpContext", qulonglong(HelpResourceBase +
                                          (printSetupOnly ? ctl::common::PrintSetupDialog : ctl::common::PrintDialog)));
    // Without a button box the dialog gets neither the help button nor the F1 shortcut.
    if (auto *box = findChild<QDialogButtonBox *>()) {
        // Accepting a setup prints nothing, so the button must not carry a printing label.
        if (printSetupOnly)
            if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        QPushButton *help = box->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
        help->setProperty("controlId", ctl::common::Help);
        connect(help, &QPushButton::clicked, this, [this] {
            if (CWinApp *app = AfxGetApp())
                app->WinHelp(HELP_CONTEXT, property("helpContext").toULongLong());
        });
        // F1 opens the same topic, as in every dialog of the program.
        connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);
    }
}

int CAppPrintDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

}  // namespace tavir
