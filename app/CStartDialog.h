#pragma once
// The start dialog (122, "Tavir-Start"): a welcome text and four picture buttons,
// New (ends with 1063), Open (1064), Cancel and Help.
#include "framework/CDialog.h"

class QLabel;

namespace tavir {

class CScaledBitmapButton;

class CStartDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int ResultNew = 1063;
    static constexpr int ResultOpen = 1064;

    explicit CStartDialog(QWidget *parent = nullptr);
    CScaledBitmapButton *Button(int id) const;

protected:
    bool OnInitDialog() override;

private:
    QLabel *welcome_;
    QLabel *hint_;
    CScaledBitmapButton *buttons_[4];  // 1063, 1064, 57669, 2
};

}  // namespace tavir
