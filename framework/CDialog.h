#pragma once
// The base of the program's dialogs: a modal dialog with a resource number, the
// light grey background, controls found by their numeric id (the dynamic property
// "controlId"), data exchange between controls and members (DoDataExchange), and
// the help button (cmd::Help) that shows the dialog's help topic.
#include <QDialog>

#include "framework/ddx.h"

class QPushButton;

namespace tavir {

class CDialog : public QDialog {
    Q_OBJECT
public:
    CDialog(unsigned templateId, QWidget *parent = nullptr);

    unsigned TemplateId() const { return templateId_; }
    // Runs the dialog modally: OnInitDialog, then the event loop. Returns the
    // result given to EndDialog (IDOK 1 for OK, IDCANCEL 2 for Cancel and Escape).
    int DoModal();
    void EndDialog(int result) { done(result); }

    // The child with control id, or null.
    QWidget *GetDlgItem(int id) const;
    template <class T> T *Item(int id) const { return qobject_cast<T *>(GetDlgItem(id)); }
    static void SetControlId(QWidget *control, int id);
    // Reads (saveAndValidate) or fills the controls through DoDataExchange. False
    // when a check failed: its message was shown and its control has the focus.
    bool UpdateData(bool saveAndValidate = true);

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // The default fills the controls (UpdateData(false)). Returns true.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange &dx);
    // The defaults: OK reads and checks the controls and ends with IDOK; Cancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    // The help button: the dialog's help topic (context HelpResourceBase + templateId).
    virtual void OnHelp();
    // Makes button the help button.
    void ConnectHelpButton(QPushButton *button);
    // The buttons "OK" (the default), "Abbrechen" and "&Hilfe" with their control
    // ids (1, 2, 57669), each pressed by Return when it has the focus, wired to
    // OnOK, OnCancel and OnHelp. The caller places them.
    struct StandardButtons {
        QPushButton *ok, *cancel, *help;
    };
    StandardButtons CreateStandardButtons();
    // F1 shows the dialog's help, as its help button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    unsigned templateId_;
};

}  // namespace tavir
