#pragma once
// The dial dialog (dialog 133, "Nummer wählen"): the number to dial, taken from
// the current field, for the user to check and change. OK dials it through the
// modem: the dialing window shows the prefix and the number while the program
// waits, without blocking, for the modem's "OK"; then message 6 asks the user to
// pick up the handset, and the modem hangs up and resets, leaving the call to the
// telephone. Cancel closes the dialog without touching the port.
//
// A port that cannot be opened or set up ends the dial quietly; once the dial
// command has been written, hang-up and reset ("ATH\rATZ\r") follow on every path.
#include "dialer/DialSettings.h"
#include "framework/CDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavir {

class SerialPort;

class CDialDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxNumberLength = 255;

    // port: the port to dial through, kept by the caller; null dials through the
    // system's serial ports.
    CDialDialog(const QString &number, DialSettings settings, SerialPort *port = nullptr, QWidget *parent = nullptr);
    ~CDialDialog() override;

    QString number;  // the text of edit 1100

    QLineEdit *NumberBox() const { return edit_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;
    void OnOK() override;

private:
    void dial();

    DialSettings settings_;
    SerialPort *port_;
    QLabel *hint_;
    QLabel *label_;
    QLineEdit *edit_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QPushButton *help_;
};

}  // namespace tavir
