#include "controls/CDigitEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavir {

CDigitEdit::CDigitEdit(QWidget *parent) : QLineEdit(parent) {}

void CDigitEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys that type a character: only digits and Backspace get through. Keys
    // without text (arrows, Delete, shortcuts such as Ctrl+V) work as usual.
    const bool typesCharacter = !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (typesCharacter && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))) {
        ++beeps_;
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavir
