#include "formats/CTavirDoc.h"

// The document's edit operations and their undo steps: each changes the store,
// leaves what it changed in the history, sets the modified flag and announces the
// change once with its hint.
#include <new>

#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "store/sort.h"

namespace tavir {
namespace {

// Whether a field of source has the label of a field of dest (compared as the
// merge compares them), so that a merge inserts its records.
bool sharesALabel(const PersonList &dest, const PersonList &source)
{
    for (int i = 0; i < source.GetFieldCount() && i < MaxFields; ++i)
        for (int j = 0; j < dest.GetFieldCount(); ++j)
            if (AnsiUpperCopy(source.GetFieldLabel(i)) == AnsiUpperCopy(dest.GetFieldLabel(j)))
                return true;
    return false;
}

// One field's values and change times of every record, in list order: the state
// a replace is compared with afterwards, so that its step keeps only what changed.
struct FieldSnapshot {
    int field = -1;
    std::vector<std::string> values;
    std::vector<int32_t> times;
};

FieldSnapshot SnapshotField(const PersonList &db, int field)
{
    FieldSnapshot s;
    if (field < 0 || field >= db.GetFieldCount())
        return s;
    s.field = field;
    s.values.reserve(size_t(db.GetRecordCount()));
    s.times.reserve(size_t(db.GetRecordCount()));
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        s.values.emplace_back(p.Value(field));
        s.times.push_back(p.GetChangeTime());
    }
    return s;
}

std::vector<ValueChange> ChangesSince(const PersonList &db, const FieldSnapshot &s)
{
    std::vector<ValueChange> changes;
    if (s.field < 0)
        return changes;
    size_t i = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos && i < s.values.size(); ++i) {
        const RecordPosition here = pos;
        const Person &p = db.GetNext(pos);
        if (p.Value(s.field) != s.values[i] || p.GetChangeTime() != s.times[i])
            changes.push_back({here, s.field, s.values[i], p.GetValue(s.field), s.times[i], p.GetChangeTime()});
    }
    return changes;
}

std::vector<bool> MarksOf(const PersonList &db)
{
    std::vector<bool> marks;
    marks.reserve(size_t(db.GetRecordCount()));
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        marks.push_back(db.GetNext(pos).IsMarked());
    return marks;
}

std::vector<RecordPosition> MarksChangedSince(const PersonList &db, const std::vector<bool> &marks)
{
    std::vector<RecordPosition> changed;
    size_t i = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos && i < marks.size(); ++i) {
        const RecordPosition here = pos;
        if (db.GetNext(pos).IsMarked() != marks[i])
            changed.push_back(here);
    }
    return changed;
}

}  // namespace

template <class Make> bool CTavirDoc::rememberOrForget(Make &&make)
{
    try {
        remember(make());
        return true;
    } catch (const std::bad_alloc &) {
        forgetHistory();  // the change stands, but there is no room to undo it
        return false;
    }
}

void CTavirDoc::announce(DocumentObserver *sender, long lHint, long hint)
{
    SetModifiedFlag();
    UpdateAllViews(sender, lHint, hint);
}

EditResult CTavirDoc::SetValue(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at, std::string_view text)
{
    if (!pos || at.field < 1 || at.field > database->GetFieldCount())
        return {};
    Person &record = database->GetAt(pos);
    if (at.field > record.GetValueCount() || record.Value(at.field - 1) == text)
        return {};
    ValueChange change;
    try {
        change = {pos, at.field - 1, record.GetValue(at.field - 1), {}, record.GetChangeTime(), 0};
        record.SetValue(at.field - 1, text);
    } catch (const std::bad_alloc &) {
        // The value keeps its old text.
        reportNoMemory();
        return {0, true};
    }
    if (!rememberOrForget([&] {
            change.newValue = record.GetValue(at.field - 1);
            change.newTime = record.GetChangeTime();
            return MakeValueStep(EditKind::Typing, {std::move(change)}, sender);
        }))
        reportNoMemory();
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

EditResult CTavirDoc::ToggleMark(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at)
{
    if (!pos)
        return {};
    database->ToggleMark(pos);
    remember(MakeMarkStep(EditKind::Mark, {pos}));
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

AddResult CTavirDoc::InsertRecord(DocumentObserver *sender, RecordPosition before, const PlaceCurrent &place)
{
    AddResult added;
    try {
        added = NewRecordBefore(*database, before);
    } catch (const std::bad_alloc &) {
        reportNoMemory();  // the store is as it was
        return {};
    }
    if (added.pos)
        announceAdded(sender, EditKind::InsertRecord, added.pos, place);
    return added;
}

AddResult CTavirDoc::AppendRecord(DocumentObserver *sender, const PlaceCurrent &place)
{
    return InsertRecord(sender, {}, place);
}

RecordPosition CTavirDoc::DeleteRecord(DocumentObserver *sender, RecordPosition pos, const PlaceCurrent &place,
                                       EditKind kind)
{
    if (!pos)
        return {};
    // The record that becomes current: the next, else the previous one.
    RecordPosition next = pos;
    database->GetNext(next);
    if (!next) {
        next = pos;
        database->GetPrev(next);
    }
    remember(MakeRemovedStep(kind, DetachRecords(*database, {pos})));
    SetModifiedFlag();
    if (place)
        place(next);
    UpdateAllViews(sender, 0, HINT_RECORDS_ADDED_REMOVED);
    return next;
}

EditResult CTavirDoc::DeleteMarkedRecords()
{
    std::vector<RecordPosition> marked;
    marked.reserve(size_t(database->GetMarkedCount()));
    for (RecordPosition pos = database->GetHeadPosition(); pos;) {
        const RecordPosition here = pos;
        if (database->GetNext(pos).IsMarked())
            marked.push_back(here);
    }
    remember(MakeRemovedStep(EditKind::DeleteMarked, DetachRecords(*database, marked)));
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return {static_cast<unsigned>(marked.size())};
}

AddResult CTavirDoc::PasteRecord(std::string_view text, RecordPosition before, const PlaceCurrent &place)
{
    AddResult added;
    const int count = database->GetRecordCount();
    try {
        added = RecordFromClipboardText(*database, text, before);
    } catch (const std::bad_alloc &) {
        // A record may have been added with part of its values: the views start
        // afresh from the store as it is.
        if (database->GetRecordCount() != count)
            announce(nullptr, 0, HINT_RECORDS_REPLACED);
        reportNoMemory();
        return {};
    }
    if (added.pos)
        announceAdded(nullptr, EditKind::Paste, added.pos, place);
    return added;
}

EditResult CTavirDoc::MergeRecords(const PersonList &source, RecordPosition after)
{
    // The records come in one after another behind anchor (the old last record
    // when there is no position), up to the record that followed it.
    const RecordPosition anchor = after ? after : database->GetTailPosition();
    RecordPosition stop = anchor;
    if (stop)
        database->GetNext(stop);
    const int count = database->GetRecordCount();
    int inserted = 0;
    bool outOfMemory = false;
    try {
        inserted = MergeFrom(*database, source, after);
        // The merge stops early, without a word, where a record finds no memory.
        outOfMemory = inserted < source.GetRecordCount() && database->GetRecordCount() < MaxRecords &&
                      (inserted > 0 || sharesALabel(*database, source));
    } catch (const std::bad_alloc &) {
        inserted = database->GetRecordCount() - count;
        outOfMemory = true;
    }
    if (inserted > 0) {
        try {
            std::vector<RecordPosition> added;
            RecordPosition pos = anchor;
            if (pos)
                database->GetNext(pos);
            else
                pos = database->GetHeadPosition();
            for (; pos && pos != stop; database->GetNext(pos))
                added.push_back(pos);
            if (int(added.size()) == inserted)
                remember(MakeAddedStep(EditKind::Merge, *database, std::move(added)));
            else
                forgetHistory();
        } catch (const std::bad_alloc &) {
            forgetHistory();
            outOfMemory = true;
        }
        announce(nullptr, 0, HINT_RECORDS_REPLACED);
    }
    if (outOfMemory)
        reportNoMemory();
    return {static_cast<unsigned>(inserted), outOfMemory};
}

void CTavirDoc::SetRecordLines(RecordPosition pos, int lines)
{
    if (!pos)
        return;
    const int old = database->GetAt(pos).GetRowLines();
    database->SetRecordLines(pos, lines);
    if (old != lines)
        remember(MakeLinesStep(pos, old, lines));
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::SetColumnWidth(int fieldIndex, int width)
{
    if (fieldIndex < 0 || fieldIndex >= database->GetFieldCount())
        return;
    const int old = database->GetColumnWidth(fieldIndex);
    database->SetColumnWidth(fieldIndex, width);
    if (old != database->GetColumnWidth(fieldIndex))
        remember(MakeWidthStep(fieldIndex, old, database->GetColumnWidth(fieldIndex)));
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::SetPrintSettings(const PrintSettings &settings)
{
    if (settings == printSettings)
        return;
    history_.CloseTyping();
    remember(MakePrintSettingsStep(printSettings, settings));
    printSettings = settings;
    SetModifiedFlag();
}

void CTavirDoc::BeginFieldsChange()
{
    history_.CloseTyping();
    fieldsBefore_ = CaptureFields(*database, true);
}

void CTavirDoc::FieldsChanged()
{
    if (database->GetFieldCount() == 0)
        database->DeleteAllRecords();
    std::optional<FieldsState> before = std::move(fieldsBefore_);
    fieldsBefore_.reset();
    if (!before || before->values.size() != size_t(database->GetRecordCount())) {
        // Records went with the last field (or the change was not announced
        // beforehand): the steps before it name records that are gone.
        announce(nullptr, 0, HINT_FIELDS_CHANGED);
        forgetHistory();
        return;
    }
    FieldsState after = CaptureFields(*database, true);
    if (after.values == before->values) {
        after.values.clear();
        before->values.clear();
    }
    if (after.names != before->names || after.widths != before->widths || !after.values.empty())
        remember(MakeFieldsStep(std::move(*before), std::move(after)));
    announce(nullptr, 0, HINT_FIELDS_CHANGED);
}

// A change that ran out of memory may have changed some records before: the
// views are told either way, and the history is forgotten (what changed before
// the failure has no step to take it back).
EditResult CTavirDoc::runGuarded(const std::function<unsigned()> &work, bool announceAlways)
{
    EditResult result;
    try {
        result.changed = work();
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
        forgetHistory();
    }
    if (announceAlways || result.changed > 0 || result.outOfMemory)
        announce(nullptr, 0, HINT_REFRESH);
    if (result.outOfMemory)
        reportNoMemory();
    return result;
}

EditResult CTavirDoc::ReplaceAll(const SearchCriterion &criterion)
{
    return runGuarded([&] {
        const FieldSnapshot before = SnapshotField(*database, criterion.fieldIndex);
        const unsigned visited = tavir::ReplaceAll(*database, criterion);
        if (std::vector<ValueChange> changes = ChangesSince(*database, before); !changes.empty())
            remember(MakeValueStep(EditKind::ReplaceAll, std::move(changes)));
        return visited;
    });
}

EditResult CTavirDoc::ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion)
{
    if (!pos)
        return {};
    return runGuarded(
        [&]() -> unsigned {
            const int field = criterion.fieldIndex;
            const bool known = field >= 0 && field < database->GetFieldCount();
            const Person &p = database->GetAt(pos);
            ValueChange change{pos, field, known ? p.GetValue(field) : std::string(), {}, p.GetChangeTime(), 0};
            const bool replaced = tavir::ReplaceInRecord(*database, pos, criterion);
            if (known && (p.Value(field) != change.oldValue || p.GetChangeTime() != change.oldTime)) {
                change.newValue = p.GetValue(field);
                change.newTime = p.GetChangeTime();
                remember(MakeValueStep(EditKind::Replace, {std::move(change)}));
            }
            return replaced ? 1 : 0;
        },
        true);
}

EditResult CTavirDoc::MarkMatches(const SearchSpec &spec, int combination)
{
    return runGuarded([&] {
        const std::vector<bool> before = MarksOf(*database);
        const unsigned marked = tavir::MarkMatches(spec, combination, *database);
        if (std::vector<RecordPosition> changed = MarksChangedSince(*database, before); !changed.empty())
            remember(MakeMarkStep(EditKind::MarkMatches, std::move(changed)));
        return marked;
    });
}

EditResult CTavirDoc::MarkAll()
{
    const int before = database->GetMarkedCount();
    recordMarksOf(EditKind::MarkAll, false);
    database->MarkAll();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return {static_cast<unsigned>(database->GetMarkedCount() - before)};
}

EditResult CTavirDoc::UnmarkAll()
{
    const int before = database->GetMarkedCount();
    recordMarksOf(EditKind::UnmarkAll, true);
    database->UnmarkAll();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return {static_cast<unsigned>(before)};
}

EditResult CTavirDoc::CopyMatchesTo(CTavirDoc &target, const SearchSpec &spec, int combination) const
{
    if (&target == this || target.database->GetRecordCount() != 0)
        return {};
    EditResult result;
    try {
        result.changed = CopyMatches(spec, combination, *target.database, *database);
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    target.announce(nullptr, 0, HINT_REINITIALIZE);
    if (result.outOfMemory)
        target.reportNoMemory();
    return result;
}

EditResult CTavirDoc::Sort()
{
    EditResult result;
    if (database->GetRecordCount() > 0) {
        WaitScope wait(*this);
        std::vector<RecordPosition> before = RecordOrder(*database);
        if (SortRecords(*database, sortKeys)) {
            result.changed = static_cast<unsigned>(database->GetRecordCount());
            remember(MakeOrderStep(std::move(before), RecordOrder(*database)));
        } else {
            result.outOfMemory = true;
            reportNoMemory();
        }
    }
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return result;
}

void CTavirDoc::remember(std::unique_ptr<EditStep> step)
{
    history_.Push(std::move(step));
}

// A record was added at pos: its step, the modified flag, the window that asked
// moves to it, then every other window hears of it.
void CTavirDoc::announceAdded(DocumentObserver *sender, EditKind kind, RecordPosition pos, const PlaceCurrent &place)
{
    if (!rememberOrForget([&] { return MakeAddedStep(kind, *database, {pos}); }))
        reportNoMemory();
    SetModifiedFlag();
    if (place)
        place(pos);
    UpdateAllViews(sender, 0, HINT_RECORDS_ADDED_REMOVED);
}

// Mark all and unmark all: the records whose mark the command inverts, taken
// before it runs. Neither sets the modified flag, and neither does its step.
void CTavirDoc::recordMarksOf(EditKind kind, bool marked)
{
    std::vector<RecordPosition> toggled;
    for (RecordPosition pos = database->GetHeadPosition(); pos;) {
        const RecordPosition here = pos;
        if (database->GetNext(pos).IsMarked() == marked)
            toggled.push_back(here);
    }
    if (!toggled.empty())
        remember(MakeMarkStep(kind, std::move(toggled), false));
}

void CTavirDoc::Undo()
{
    if (history_.CanUndo())
        SetModifiedFlag(history_.Undo(*this));
}

void CTavirDoc::Redo()
{
    if (history_.CanRedo())
        SetModifiedFlag(history_.Redo(*this));
}

}  // namespace tavir
