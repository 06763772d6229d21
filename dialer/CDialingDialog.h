#pragma once
// The dialing window (dialog 134, "Wählen"): shown without blocking the program
// while the modem dials, with the dialled text (the prefix and the number) and a
// Cancel button. Cancel, Escape or closing the window sets cancelRequested and
// takes the window off the screen; the dial that owns the window sees the flag,
// hangs up and then deletes the window.
#include <cstdint>

#include "framework/CDialog.h"

class QLabel;
class QPushButton;

namespace tavir {

class CDialingDialog : public CDialog {
    Q_OBJECT
public:
    CDialingDialog(const QString &shownNumber, unsigned windowsVersion, QWidget *parent = nullptr);

    QString shownNumber;          // shown in text 1037
    int16_t cancelRequested = 0;  // 1 once the user cancelled

    // Fills the controls and shows the window, without waiting for it.
    void Create();

    QLabel *NumberText() const { return number_; }
    QPushButton *CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    unsigned windowsVersion_;
    QLabel *label_;
    QLabel *number_;
    QPushButton *cancel_;
    QPushButton *help_;
};

}  // namespace tavir
