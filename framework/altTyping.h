#pragma once
// A key combination with Alt never types text. Alt with a letter that names no
// menu, label or button reaches the focused widget as an ordinary key press with
// that letter as its text; in an edit box that would insert the letter. The guard,
// an event filter on the whole application, drops such a key press at every edit
// box (line edits, which also serve the spin and combo boxes and the list's cell
// editor, text edits) with a short beep. Menu mnemonics, label buddies and button
// mnemonics are shortcuts, handled before the key press, and keep working.
// AltGr (reported as Ctrl+Alt or as the group switch) still types its characters.
#include <QObject>

class QKeyEvent;

namespace tavir {

class AltTypingGuard : public QObject {
    Q_OBJECT
public:
    explicit AltTypingGuard(QObject *parent = nullptr);
    // Whether key, sent to receiver, is an Alt combination that would type text.
    static bool WouldTypeWithAlt(const QObject *receiver, const QKeyEvent &key);
    // Key presses dropped so far (tests count them).
    int Dropped() const { return dropped_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int dropped_ = 0;
};

// Installs one guard on the running application (again: the same guard).
AltTypingGuard *InstallAltTypingGuard();

}  // namespace tavir
