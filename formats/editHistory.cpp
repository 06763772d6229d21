/*
 * Keeps a document's edit steps in a list with a cursor, index_: Push() adds a step at the cursor,
 * Undo() and Redo() run the step beside it and move it by one. Push() never runs a step, so the
 * change must be made already. A second index, clean_, marks the saved state, and the steps
 * between the two decide the modified result.
 */
#include "formats/editHistory.h"

namespace tavir {

const char *EditKindName(EditKind kind)
{
    switch (kind) {
    case EditKind::Typing: return "Eingabe";
    case EditKind::Mark: return "Markierung";
    case EditKind::InsertRecord: return "Datensatz einfügen";
    case EditKind::DeleteRecord: return "Datensatz löschen";
    case EditKind::Cut: return "Ausschneiden";
    case EditKind::Paste: return "Einfügen";
    case EditKind::DeleteMarked: return "Markierte löschen";
    case EditKind::Merge: return "Datei einfügen";
    case EditKind::Replace: return "Ersetzen";
    case EditKind::ReplaceAll: return "Alle ersetzen";
    case EditKind::MarkMatches: return "Alle markieren";
    case EditKind::MarkAll: return "Alles markieren";
    case EditKind::UnmarkAll: return "Markierungen aufheben";
    case EditKind::Sort: return "Sortieren";
    case EditKind::Fields: return "Felder definieren";
    case EditKind::Sizes: return "Größe ändern";
    case EditKind::PageSetup: return "Seite einrichten";
    }
    return "";
}

void EditHistory::Push(std::unique_ptr<EditStep> step)
{
    if (index_ < steps_.size()) {
        steps_.erase(steps_.begin() + long(index_), steps_.end());
        if (clean_ > long(index_))
            clean_ = -1;  // the saved state was among the steps dropped
    }
    const bool typing = step->Kind() == EditKind::Typing;
    // Nothing is absorbed at the saved state: index_ would stay equal to clean_, and a changed
    // document would count as saved.
    if (typing && typingOpen_ && index_ > 0 && long(index_) != clean_ && steps_.back()->Absorb(*step))
        return;
    typingOpen_ = typing;
    steps_.push_back(std::move(step));
    ++index_;
    if (steps_.size() > MaxSteps) {
        steps_.erase(steps_.begin());
        --index_;
        // Without the oldest step every index moves down by one: 5 becomes 4, while 0 becomes -1
        // because that state is out of reach.
        clean_ = clean_ > 0 ? clean_ - 1 : -1;
    }
}

bool EditHistory::modifiedAt(size_t index) const
{
    if (clean_ < 0)
        return true;
    // The steps between both states count in either direction: clean_ 3 and index 5 check steps 3
    // and 4. Equal indexes check none.
    const size_t lo = std::min(index, size_t(clean_)), hi = std::max(index, size_t(clean_));
    for (size_t i = lo; i < hi; ++i)
        if (steps_[i]->SetsModified())
            return true;
    return false;
}

bool EditHistory::Undo(CTavirDoc &doc)
{
    typingOpen_ = false;
    if (!CanUndo())
        return modifiedAt(index_);
    --index_;
    steps_[index_]->Undo(doc);
    return modifiedAt(index_);
}

bool EditHistory::Redo(CTavirDoc &doc)
{
    typingOpen_ = false;
    if (!CanRedo())
        return modifiedAt(index_);
    steps_[index_]->Redo(doc);
    ++index_;
    return modifiedAt(index_);
}

void EditHistory::MarkClean(bool modified)
{
    typingOpen_ = false;
    clean_ = modified ? -1 : long(index_);
}

void EditHistory::Clear(bool modified)
{
    steps_.clear();
    index_ = 0;
    typingOpen_ = false;
    clean_ = modified ? -1 : 0;
}

}  // namespace tavir
