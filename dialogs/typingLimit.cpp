#include "dialogs/typingLimit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace tavir {
namespace {

// Drops a typed character that would make the text longer than the limit. A
// text that is longer already (put there by the program) can still be shortened.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit *edit, int maxChars) : QObject(edit), edit_(edit), max_(maxChars) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const qsizetype after = edit_->text().size() - edit_->selectedText().size() + typed.size();
        return after > max_ && after > edit_->text().size();
    }

private:
    QLineEdit *edit_;
    int max_;
};

}  // namespace

void LimitTyping(QLineEdit *edit, int maxChars)
{
    auto *limit = new TypingLimit(edit, maxChars);
    edit->installEventFilter(limit);
    // The combo box that owns an edit has the focus and hands it the keys.
    if (auto *box = qobject_cast<QComboBox *>(edit->parentWidget()))
        box->installEventFilter(limit);
}

}  // namespace tavir
