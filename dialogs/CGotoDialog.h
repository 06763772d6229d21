#pragma once
// "Gehe zu" (609): a record number in an edit box that takes only digits.
#include <cstdint>

#include "framework/CDialog.h"

namespace tavir {

class CDigitEdit;

class CGotoDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxDigits = 5;

    // number is shown at start and, on OK, holds the number read: 0 for an empty
    // or unreadable text and for one above 65535.
    explicit CGotoDialog(uint16_t &number, QWidget *parent = nullptr);
    CDigitEdit *NumberEdit() const { return edit_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    uint16_t &number_;
    CDigitEdit *edit_;
};

}  // namespace tavir
