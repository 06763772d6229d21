#pragma once
// Message boxes with the program's name (string 2) as caption, German buttons and a
// light grey background. The type combines one button set and one icon.
#include <functional>

#include <QString>

class QWidget;

namespace tavir {

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The window a message box belongs to: the open modal dialog, else the active
// window, else the visible main window (so that a message shown before any window
// was activated, such as a failed open at start, stays with the program's window);
// null when there is none of them.
QWidget *MessageBoxOwner();

// Shows text modally over MessageBoxOwner() and returns the button pressed
// (IDOK, IDCANCEL, IDYES or IDNO; closing the box counts as Cancel, or OK when
// there is no Cancel button). With a help context, F1 in the box opens that topic.
int AfxMessageBox(const QString &text, unsigned type = MB_OK, unsigned long helpContext = 0);
// The same with the text of string stringId; its help topic is HelpPromptBase + stringId.
int AfxMessageBox(unsigned stringId, unsigned type = MB_OK);

// Tests replace the box by a function that sees every message and answers it.
// An empty function restores the real box.
using MessageBoxHook = std::function<int(const QString &text, unsigned type)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The background of dialogs and message boxes: RGB(192,192,192) with black text.
void ApplyDialogColours(QWidget *w);

}  // namespace tavir
