/*
 * Builds the undo steps for changes to values, marks, record membership, order, sizes, fields and
 * print settings. An operation passes what it changed to a factory function here and gets back a
 * step whose Undo and Redo put the document in one state or the other. Steps name records by
 * RecordPosition, so a record that leaves the list must come back as the same Person object.
 * Membership steps therefore take over the detached records, and sort steps relink the existing
 * ones. Except for print settings, a step changes the database first and then tells the views,
 * with a hint as narrow as the change allows.
 */
#include "formats/editSteps.h"

#include <algorithm>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"

namespace tavir {

namespace {

// Both numbers go out one higher than the index: index 0 and field 0 become 1 and 1. A plain 0 is
// what the steps below pass when they name no record.
RecordFieldHint HintAt(const PersonList &db, RecordPosition record, int field)
{
    return {db.IndexOf(record) + 1, field + 1};
}

// Holds both values and both change times, so either direction can be applied without reading the
// current state. sender_ is only compared, never dereferenced.
class ValueStep : public EditStep {
public:
    ValueStep(EditKind kind, std::vector<ValueChange> changes, const DocumentObserver *sender)
        : EditStep(kind), changes_(std::move(changes)), sender_(sender)
    {}
    void Undo(CTavirDoc &doc) override { apply(doc, true); }
    void Redo(CTavirDoc &doc) override { apply(doc, false); }
    // Merges the next typing step by taking over its new value and time while keeping this step's
    // old ones. "A" to "AB" followed by "AB" to "ABC" becomes "A" to "ABC", so one undo goes back
    // to "A". When it returns false, neither step has been altered.
    bool Absorb(EditStep &next) override
    {
        auto *n = dynamic_cast<ValueStep *>(&next);
        if (!n || Kind() != EditKind::Typing || n->Kind() != EditKind::Typing || n->sender_ != sender_ ||
            changes_.size() != 1 || n->changes_.size() != 1)
            return false;
        ValueChange &mine = changes_.front();
        const ValueChange &theirs = n->changes_.front();
        if (theirs.record != mine.record || theirs.field != mine.field)
            return false;
        mine.newValue = theirs.newValue;
        mine.newTime = theirs.newTime;
        return true;
    }

private:
    void apply(CTavirDoc &doc, bool back)
    {
        PersonList &db = doc.Database();
        // Undo walks the changes in the same forward order as redo, so a record and field may
        // appear only once. Listed twice, as "a" to "b" and "b" to "c", undo would end on "b".
        for (const ValueChange &c : changes_) {
            Person &p = db.GetAt(c.record);
            // The time is set separately from the value, so the record gets back its recorded time
            // and not the time of the undo.
            p.SetValueKeepTime(c.field, back ? c.oldValue : c.newValue);
            p.SetChangeTime(back ? c.oldTime : c.newTime);
        }
        if (changes_.size() == 1)
            doc.UpdateAllViews(nullptr, HintAt(db, changes_[0].record, changes_[0].field).Pack(), HINT_RECORD_CHANGED);
        else
            doc.UpdateAllViews(nullptr, 0, HINT_REFRESH);
    }

    std::vector<ValueChange> changes_;
    const DocumentObserver *sender_;
};

// Inverting a mark is its own inverse, so undo and redo run the same code. A record listed twice
// would cancel itself out.
class MarkStep : public EditStep {
public:
    MarkStep(EditKind kind, std::vector<RecordPosition> toggled, bool setsModified)
        : EditStep(kind), toggled_(std::move(toggled)), setsModified_(setsModified)
    {}
    bool SetsModified() const override { return setsModified_; }
    void Undo(CTavirDoc &doc) override { toggle(doc); }
    void Redo(CTavirDoc &doc) override { toggle(doc); }

private:
    void toggle(CTavirDoc &doc)
    {
        PersonList &db = doc.Database();
        for (RecordPosition p : toggled_)
            db.ToggleMark(p);
        // The hint names field 0, which exists only if the list has fields. Without fields, or
        // with several records, the views refresh as a whole.
        if (toggled_.size() == 1 && db.GetFieldCount() > 0)
            doc.UpdateAllViews(nullptr, HintAt(db, toggled_[0], 0).Pack(), HINT_RECORD_CHANGED);
        else
            doc.UpdateAllViews(nullptr, 0, HINT_REFRESH);
    }

    std::vector<RecordPosition> toggled_;
    bool setsModified_;
};

// Records that move between the list and the step: present (added, or a removal
// undone) or held (removed, or an addition undone).
class MembershipStep : public EditStep {
public:
    MembershipStep(EditKind kind, std::vector<RemovedRecord> records, bool present)
        : EditStep(kind), records_(std::move(records)), present_(present)
    {}
    void Undo(CTavirDoc &doc) override { flip(doc); }
    void Redo(CTavirDoc &doc) override { flip(doc); }

private:
    // Moves the records to the other side, which serves undo and redo alike because present_ tells
    // where they are now. Ownership moves with them: while present, the record pointers here are
    // null and the list owns the records.
    void flip(CTavirDoc &doc)
    {
        PersonList &db = doc.Database();
        if (present_) {
            std::vector<RecordPosition> positions;
            positions.reserve(records_.size());
            for (const RemovedRecord &r : records_)
                positions.push_back(r.position);
            // The predecessors are taken afresh from the current list, replacing those stored when
            // the step was made.
            records_ = DetachRecords(db, positions);
        } else {
            // The order matters. If B and C were removed from A B C D, B is attached after A
            // first, and only then is B in the list for C to follow.
            for (RemovedRecord &r : records_)
                db.AttachRecordAfter(r.prev, std::move(r.record));
        }
        // Flipped before the hint is chosen, because the hint depends on where the records are
        // now.
        present_ = !present_;
        // A single record that comes back (a delete undone, an insert redone) is
        // named, so that the windows show it.
        const long at = present_ && records_.size() == 1 ? HintAt(db, records_[0].position, 0).Pack() : 0;
        doc.UpdateAllViews(nullptr, at, records_.size() == 1 ? HINT_RECORDS_ADDED_REMOVED : HINT_RECORDS_REPLACED);
    }

    std::vector<RemovedRecord> records_;
    bool present_;
};

// Rebuilds the list in the given order from the same Person objects, so positions held by other
// steps still name the same records. The order must hold each record of the list exactly once: one
// left out would have no owner, and one listed twice would have two.
void Relink(PersonList &db, const std::vector<RecordPosition> &order)
{
    std::vector<std::unique_ptr<Person>> all = db.DetachAllRecords();
    // Every record of order is one of those just detached: hand them back one by
    // one in the wanted order (the marks are counted already).
    for (auto &p : all)
        (void)p.release();
    // A position still leads to its record while that record is out of the list. This loop depends
    // on it to find the object and wrap it in an owner again.
    for (RecordPosition pos : order)
        db.AppendRecord(std::unique_ptr<Person>(&db.GetAt(pos)));
}

class OrderStep : public EditStep {
public:
    OrderStep(std::vector<RecordPosition> before, std::vector<RecordPosition> after)
        : EditStep(EditKind::Sort), before_(std::move(before)), after_(std::move(after))
    {}
    void Undo(CTavirDoc &doc) override
    {
        Relink(doc.Database(), before_);
        doc.UpdateAllViews(nullptr, 0, HINT_RECORDS_REPLACED);
    }
    void Redo(CTavirDoc &doc) override
    {
        Relink(doc.Database(), after_);
        doc.UpdateAllViews(nullptr, 0, HINT_RECORDS_REPLACED);
    }

private:
    std::vector<RecordPosition> before_, after_;
};

// One step for two kinds of size: a set record_ means a row height, a null one means the width of
// column field_.
class SizeStep : public EditStep {
public:
    SizeStep(RecordPosition record, int field, int oldSize, int newSize)
        : EditStep(EditKind::Sizes), record_(record), field_(field), old_(oldSize), new_(newSize)
    {}
    void Undo(CTavirDoc &doc) override { set(doc, old_); }
    void Redo(CTavirDoc &doc) override { set(doc, new_); }

private:
    void set(CTavirDoc &doc, int size)
    {
        if (record_)
            doc.Database().SetRecordLines(record_, size);
        else
            doc.Database().SetColumnWidth(field_, size);
        doc.UpdateAllViews(nullptr, 0, HINT_SIZES_CHANGED);
    }

    RecordPosition record_;
    int field_;
    int old_, new_;
};

// Brings the field count to that of the state by adding or removing fields at the end, then
// overwrites names, widths and, if captured, values by index. Which field was really inserted,
// moved or removed does not matter, since the values are put back in full.
void ApplyFields(PersonList &db, const FieldsState &state)
{
    const int n = int(state.names.size());
    while (db.GetFieldCount() < n)
        db.InsertField(db.GetFieldCount(), "");
    // Stops at one field even when the state has none. With n = 0 and three fields, this loop
    // removes two and the test below removes the last.
    while (db.GetFieldCount() > std::max(n, 1))
        db.RemoveField(db.GetFieldCount() - 1);
    if (n == 0 && db.GetFieldCount() == 1)
        db.RemoveField(0);  // only reached without records: a state of no fields has none
    for (int i = 0; i < n; ++i) {
        db.SetFieldName(i, state.names[i]);
        db.SetColumnWidth(i, state.widths[i]);
    }
    // No values means that the change left them alone, or that there were no records when the
    // state was captured.
    if (state.values.empty())
        return;
    size_t r = 0;
    // Pairs records with captured rows purely by list order, so the order must be the same as at
    // capture.
    for (RecordPosition pos = db.GetHeadPosition(); pos && r < state.values.size(); ++r) {
        Person &p = db.GetNext(pos);
        const std::vector<std::string> &values = state.values[r];
        // The count comes first so that each index written below exists.
        p.SetValueCount(int(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            p.SetValueKeepTime(int(i), values[i]);
    }
}

class FieldsStep : public EditStep {
public:
    FieldsStep(FieldsState before, FieldsState after)
        : EditStep(EditKind::Fields), before_(std::move(before)), after_(std::move(after))
    {}
    void Undo(CTavirDoc &doc) override { apply(doc, before_); }
    void Redo(CTavirDoc &doc) override { apply(doc, after_); }

private:
    static void apply(CTavirDoc &doc, const FieldsState &state)
    {
        ApplyFields(doc.Database(), state);
        doc.UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    }

    FieldsState before_, after_;
};

}  // namespace

std::unique_ptr<EditStep> MakeValueStep(EditKind kind, std::vector<ValueChange> changes, const DocumentObserver *sender)
{
    return std::make_unique<ValueStep>(kind, std::move(changes), sender);
}

std::unique_ptr<EditStep> MakeMarkStep(EditKind kind, std::vector<RecordPosition> toggled, bool setsModified)
{
    return std::make_unique<MarkStep>(kind, std::move(toggled), setsModified);
}

// The list owns the added records, so their pointers here are null. The first undo detaches them
// and fills the pointers in.
std::unique_ptr<EditStep> MakeAddedStep(EditKind kind, const PersonList &db, std::vector<RecordPosition> added)
{
    std::vector<RemovedRecord> records;
    records.reserve(added.size());
    for (RecordPosition pos : added) {
        RecordPosition prev = pos;
        // GetPrev moves prev back by one, which leaves it null for the first record.
        db.GetPrev(prev);
        records.push_back({nullptr, pos, prev});
    }
    return std::make_unique<MembershipStep>(kind, std::move(records), true);
}

// The step starts out as the owner of the records, so its first flip attaches them.
std::unique_ptr<EditStep> MakeRemovedStep(EditKind kind, std::vector<RemovedRecord> removed)
{
    return std::make_unique<MembershipStep>(kind, std::move(removed), false);
}

std::vector<RemovedRecord> DetachRecords(PersonList &db, const std::vector<RecordPosition> &positions)
{
    // Every predecessor is taken before anything is detached: one that is itself
    // detached is attached again before its follower when the step is undone.
    std::vector<RemovedRecord> out;
    out.reserve(positions.size());
    for (RecordPosition pos : positions) {
        RecordPosition prev = pos;
        db.GetPrev(prev);
        out.push_back({nullptr, pos, prev});
    }
    // A separate loop, because detaching changes the neighbours. When B and C leave A B C, C must
    // remember B, but would find A once B was gone.
    for (RemovedRecord &r : out)
        r.record = db.DetachRecordAt(r.position);
    return out;
}

std::unique_ptr<EditStep> MakeOrderStep(std::vector<RecordPosition> before, std::vector<RecordPosition> after)
{
    return std::make_unique<OrderStep>(std::move(before), std::move(after));
}

std::vector<RecordPosition> RecordOrder(const PersonList &db)
{
    std::vector<RecordPosition> order;
    order.reserve(size_t(db.GetRecordCount()));
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        order.push_back(pos);
        // Moves pos on to the next record, and to null after the last, which ends the loop.
        db.GetNext(pos);
    }
    return order;
}

// The field of -1 is never used, because a set record selects the row height.
std::unique_ptr<EditStep> MakeLinesStep(RecordPosition record, int oldLines, int newLines)
{
    return std::make_unique<SizeStep>(record, -1, oldLines, newLines);
}

// The null record is what makes the step set a column width.
std::unique_ptr<EditStep> MakeWidthStep(int field, int oldWidth, int newWidth)
{
    return std::make_unique<SizeStep>(RecordPosition(), field, oldWidth, newWidth);
}

namespace {

// No window shows the print settings: nothing is announced.
class PrintSettingsStep : public EditStep {
public:
    PrintSettingsStep(PrintSettings before, PrintSettings after)
        : EditStep(EditKind::PageSetup), before_(std::move(before)), after_(std::move(after))
    {}
    void Undo(CTavirDoc &doc) override { doc.printSettings = before_; }
    void Redo(CTavirDoc &doc) override { doc.printSettings = after_; }

private:
    PrintSettings before_, after_;
};

}  // namespace

std::unique_ptr<EditStep> MakePrintSettingsStep(PrintSettings before, PrintSettings after)
{
    return std::make_unique<PrintSettingsStep>(std::move(before), std::move(after));
}

// Names and widths share the field index, while values has one row per record in list order. Each
// row keeps its own length, which ApplyFields restores.
FieldsState CaptureFields(const PersonList &db, bool withValues)
{
    FieldsState s;
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        s.names.push_back(db.FieldName(i));
        s.widths.push_back(db.GetColumnWidth(i));
    }
    if (withValues) {
        s.values.reserve(size_t(db.GetRecordCount()));
        for (RecordPosition pos = db.GetHeadPosition(); pos;) {
            const Person &p = db.GetNext(pos);
            std::vector<std::string> v;
            v.reserve(size_t(p.GetValueCount()));
            for (int i = 0; i < p.GetValueCount(); ++i)
                v.emplace_back(p.Value(i));
            s.values.push_back(std::move(v));
        }
    }
    return s;
}

// If a change moves values, both states must be captured with them. A state without values
// restores only names, widths and the number of fields.
std::unique_ptr<EditStep> MakeFieldsStep(FieldsState before, FieldsState after)
{
    return std::make_unique<FieldsStep>(std::move(before), std::move(after));
}

}  // namespace tavir
