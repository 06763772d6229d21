#pragma once
// The start dialog (122, "Tavir-Start"): a welcome text and four picture buttons,
// New (ends with 1063), Open (1064), Cancel and Help.
#include "framework/CDialog.h"
#include "resources/controlIds/StartDialog.h"

class QLabel;

namespace tavir {

class CScaledBitmapButton;

class CStartDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int ResultNew = ctl::start::New;
    static constexpr int ResultOpen = ctl::start::Open;

    explicit CStartDialog(QWidget *parent = nullptr);
    CScaledBitmapButton *Button(int id) const;

protected:
    bool OnInitDialog() override;

private:
    QLabel *welcome_;
    QLabel *hint_;
    CScaledBitmapButton *buttons_[4];  // New, Open, Help, Cancel
};

}  // namespace tavir
