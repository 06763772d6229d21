#include "dialogs/typingLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace tavir {
namespace {

class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit *edit, int maxChars) : QValidator(edit), edit_(edit), max_(maxChars) {}
    State validate(QString &input, int &) const override
    {
        // The edit still holds the text before the change: a change that makes
        // the text longer than the limit is refused, shortening never is.
        return input.size() > max_ && input.size() > edit_->text().size() ? Invalid : Acceptable;
    }

private:
    QLineEdit *edit_;
    int max_;
};

}  // namespace

void LimitTyping(QLineEdit *edit, int maxChars)
{
    edit->setValidator(new TypingLimit(edit, maxChars));
}

}  // namespace tavir
