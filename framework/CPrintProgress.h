#pragma once
// The window shown while a print run sends its pages: the document, the printer,
// the page being printed and the page count, and "Abbrechen", which ends the run
// after the page in hand (Escape does the same). The rest of the program takes no
// input meanwhile, but keeps painting.
#include "framework/CDialog.h"

class QLabel;
class QPushButton;

namespace tavir {

class CPrintProgress : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned DialogId = 30721;
    enum : int { IdDocument = 30724, IdPrinter = 30725, IdPage = 30727 };

    CPrintProgress(const QString &document, const QString &printer, QWidget *parent = nullptr);
    // Shows "Seite page von count".
    void SetPage(unsigned page, unsigned count);
    bool Cancelled() const { return cancelled_; }
    QPushButton *CancelButton() const { return cancel_; }

protected:
    void OnCancel() override;
    void OnOK() override {}
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *page_;
    QPushButton *cancel_;
    bool cancelled_ = false;
};

}  // namespace tavir
