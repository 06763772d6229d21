#pragma once
// The program's print dialog, or in setup-only mode its printer setup: the chosen
// printer and its settings stay in the QPrinter given. Its help button (1038)
// shows the dialog's help topic. PD_NOSELECTION leaves out printing the selection.
#include <QPrintDialog>

namespace tavir {

enum : unsigned {
    PD_NOSELECTION = 0x00000004,
    PD_HIDEPRINTTOFILE = 0x00100000,
    PD_USEDEVMODECOPIES = 0x00040000,
};

class CAppPrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    CAppPrintDialog(bool printSetupOnly, unsigned flags, QPrinter *printer, QWidget *parent = nullptr);
    bool PrintSetupOnly() const { return setupOnly_; }
    int DoModal();  // IDOK or IDCANCEL

private:
    bool setupOnly_;
};

}  // namespace tavir
