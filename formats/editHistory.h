#pragma once
// The undo history of one document: every edit operation of CTavirDoc leaves a
// step that can take it back and make it again. A step holds only what the
// operation changed (old and new values, the records it removed or added, the
// old and new order), never a copy of the database; records keep their
// positions through undo and redo, so that the steps behind a step stay valid.
//
// The history is linear: a new step drops the steps that were undone. The
// modified flag follows it: going back to the state that was saved (or opened)
// clears it, and every other state sets it, unless the steps in between only
// changed marks of the kind that never set the flag (mark all, unmark all).
#include <memory>
#include <string>
#include <vector>

namespace tavir {

class CTavirDoc;

// What a step did, for its name in the menu and the status line.
enum class EditKind {
    Typing,
    Mark,
    InsertRecord,
    DeleteRecord,
    Cut,
    Paste,
    DeleteMarked,
    Merge,
    Replace,
    ReplaceAll,
    MarkMatches,
    MarkAll,
    UnmarkAll,
    Sort,
    Fields,
    Sizes,
    PageSetup,
};

// The step's German name (UTF-8): "Eingabe", "Sortieren", ...
const char *EditKindName(EditKind kind);

class EditStep {
public:
    explicit EditStep(EditKind kind) : kind_(kind) {}
    virtual ~EditStep() = default;
    EditKind Kind() const { return kind_; }
    // Whether the operation set the modified flag (mark all and unmark all do not).
    virtual bool SetsModified() const { return true; }
    // REQUIRES: the database is in the state right after (Undo) or before (Redo)
    // this step. Each changes the store and announces the change to every view.
    virtual void Undo(CTavirDoc &doc) = 0;
    virtual void Redo(CTavirDoc &doc) = 0;
    // Takes next into this step when both belong to one user action (typing in
    // one field during one visit). Returns false when they stay two steps.
    virtual bool Absorb(EditStep & /*next*/) { return false; }

private:
    EditKind kind_;
};

class EditHistory {
public:
    // At most this many steps are kept; the oldest go first.
    static constexpr size_t MaxSteps = 200;

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < steps_.size(); }
    // The step Undo or Redo would take (REQUIRES CanUndo / CanRedo).
    const EditStep &UndoStep() const { return *steps_[index_ - 1]; }
    const EditStep &RedoStep() const { return *steps_[index_]; }

    // Adds a step done just now; absorbed by the last step where it may be.
    void Push(std::unique_ptr<EditStep> step);
    // Ends the current typing step: the next value typed starts a new one.
    void CloseTyping() { typingOpen_ = false; }
    bool TypingOpen() const { return typingOpen_; }

    // Undoes or redoes one step. Returns whether the document is then in a state
    // that differs from the saved one.
    bool Undo(CTavirDoc &doc);
    bool Redo(CTavirDoc &doc);

    // The current state is the saved one (after open, new and save).
    void MarkClean(bool modified = false);
    // Forgets every step (the database was replaced). modified: whether the
    // database as it is now differs from the saved file.
    void Clear(bool modified);
    size_t Size() const { return steps_.size(); }

private:
    bool modifiedAt(size_t index) const;

    std::vector<std::unique_ptr<EditStep>> steps_;
    size_t index_ = 0;  // steps before index_ are done
    // The index of the saved state; -1 when no state of the history is it.
    long clean_ = 0;
    bool typingOpen_ = false;
};

}  // namespace tavir
