#pragma once
// An edit box that takes only the digits 0 to 9 and Backspace from the keyboard;
// any other typed character beeps and is dropped. Pasted text is taken unchanged.
#include <QLineEdit>

namespace tavir {

class CDigitEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDigitEdit(QWidget *parent = nullptr);
    // Tests count the beeps.
    int Beeps() const { return beeps_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int beeps_ = 0;
};

}  // namespace tavir
