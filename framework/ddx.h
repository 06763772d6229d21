#pragma once
// Data exchange between dialog controls and members. When reading
// (saveAndValidate), a text that is no integer, an integer out of its range or a
// text that is too long shows the German message, gives its control the focus with
// the text selected, and marks the exchange failed; later steps then do nothing.
#include <QString>

#include <initializer_list>

class QAbstractButton;
class QLineEdit;

namespace tavir {

class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : saveAndValidate_(saveAndValidate) {}
    bool SaveAndValidate() const { return saveAndValidate_; }
    bool Failed() const { return failed_; }
    // Shows message, puts the focus on control and marks the exchange failed.
    // Shows message (string stringId, filled in) with that string's help topic
    // and puts the focus back into control.
    void Fail(QLineEdit *control, unsigned stringId, const QString &message);

private:
    bool saveAndValidate_;
    bool failed_ = false;
};

void DDX_Text(CDataExchange &dx, QLineEdit *edit, int &value);
void DDX_Text(CDataExchange &dx, QLineEdit *edit, QString &value);
// A check box and its 0 or 1.
void DDX_Check(CDataExchange &dx, QAbstractButton *box, int &value);
// A group of radio buttons and the index of the checked one (-1: none).
void DDX_Radio(CDataExchange &dx, std::initializer_list<QAbstractButton *> group, int &value);
void DDV_MinMaxInt(CDataExchange &dx, QLineEdit *edit, int value, int min, int max);
// When filling, also limits typing to maxChars.
void DDV_MaxChars(CDataExchange &dx, QLineEdit *edit, const QString &value, int maxChars);

}  // namespace tavir
