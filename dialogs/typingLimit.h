#pragma once
// A limit on what the user types into an edit box that leaves text put there by
// the program alone: a longer text (from a history) can be shortened and is
// refused only when the dialog is read.
class QLineEdit;

namespace tavir {

// Typing can no longer make edit's text longer than maxChars characters.
void LimitTyping(QLineEdit *edit, int maxChars);

}  // namespace tavir
