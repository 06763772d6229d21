#pragma once
// Command handling: every command is a number (resources/commandIds.h). A command
// target maps numbers to a handler and, optionally, an enable-state update handler.
// The main frame offers each command along the route active view -> its document ->
// its child frame -> main frame -> application; the first target that has a handler
// or an update handler for the number takes it.
#include <functional>
#include <map>

#include <QString>

namespace tavir {

// The enable state of one command, filled by update handlers before a menu opens
// and on idle for the toolbar. A command that no target handles is disabled.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : id_(id) {}
    unsigned Id() const { return id_; }

    void Enable(bool on = true) { enabled_ = on; }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) { checked_ = check; }
    // Replaces the menu text (the accelerator after a tab included).
    void SetText(const QString &text) { text_ = text; }
    // Replaces the status-line prompt shown while the command is highlighted.
    void SetPrompt(const QString &prompt) { prompt_ = prompt; }
    const QString &Prompt() const { return prompt_; }  // empty when no handler set it

    bool IsEnabled() const { return enabled_; }
    int Checked() const { return checked_; }       // -1 when no handler set it
    const QString &Text() const { return text_; }  // empty when no handler set it

private:
    unsigned id_;
    bool enabled_ = false;
    int checked_ = -1;
    QString text_;
    QString prompt_;
};

class CCmdTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI &)>;

    virtual ~CCmdTarget() = default;

    // Runs this target's handler of id. Returns false when it has none (the route
    // goes on). The enable state is not looked at here: the main frame drops
    // accelerators and toolbar clicks of disabled commands before routing them.
    virtual bool OnCmdMsg(unsigned id);
    // Fills ui for this target: its update handler when it has one, else enabled
    // when it has a handler. Returns false when it knows neither (the route goes on).
    virtual bool OnUpdateCmdUI(CCmdUI &ui);

    // Adds a command handled by code outside this target's own class (a feature
    // folder attaching its dialog's command to every database window). update may
    // be empty: the command is then enabled whenever it has a handler. Attaching
    // an id again replaces its handler and its enable rule.
    void AttachCommand(unsigned id, Handler handler, UpdateHandler update = {});

protected:
    void OnCommand(unsigned id, Handler handler);
    // One handler for ids first to last; it receives the id.
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);
    void OnUpdateCommand(unsigned id, UpdateHandler update);
    void OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler update);

private:
    struct Entry {
        Handler handler;
        UpdateHandler update;
    };
    std::map<unsigned, Entry> map_;
};

}  // namespace tavir
