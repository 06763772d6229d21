#pragma once
// The panes of the main window's status bar. Pane 0 shows the message text; while
// a menu item or toolbar button is highlighted its prompt covers it, and in help
// mode the help-mode message does. Each further pane is a key-lock indicator that
// shows its text while its lock is on.
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include <QString>

class QLabel;
class QStatusBar;

namespace tavir {

// The state of the keyboard locks for the status bar (caps lock, num lock).
struct KeyLocks {
    bool capsLock = false;
    bool numLock = false;
};
// The real state on X11; tests install their own source. An empty function
// restores the real one.
KeyLocks CurrentKeyLocks();
void SetKeyLockSource(std::function<KeyLocks()> source);

class CStatusPanes {
public:
    // Fills bar (which outlives the panes): pane 0 stretches and is at least
    // minWidth pixels wide; each indicator id is the string number of its text.
    void Create(QStatusBar *bar, int minWidth, std::span<const unsigned> indicators);
    bool Created() const { return pane0_ != nullptr; }

    // Kept before Create too; shown while nothing covers pane 0.
    void SetMessageText(const QString &text);
    const QString &MessageText() const { return messageText_; }
    // The text a pane shows at this moment (empty for a pane that does not exist).
    QString PaneText(int pane) const;

    // Covers pane 0 with a prompt until ClearPrompt; nothing in help mode.
    void ShowPrompt(const QString &prompt);
    void ClearPrompt();
    // In help mode pane 0 shows the help-mode message.
    void SetHelpMode(bool on);
    void ShowKeyLocks(const KeyLocks &locks);

private:
    QLabel *pane0_ = nullptr;
    std::vector<std::pair<unsigned, QLabel *>> indicators_;
    QString messageText_;
    bool promptShown_ = false;
    bool helpMode_ = false;
};

}  // namespace tavir
