/*
 * Adds, removes, copies and merges whole records through PersonList positions, keeping no state of
 * its own. Each new record is made by the database that receives it, with that database's field
 * count, and then moved into its list. The clipboard functions pair values with fields by order,
 * while MergeFrom pairs them by label.
 */
#include "store/recordOps.h"

#include <new>
#include <vector>

#include "platform/codepage.h"

namespace tavir {

AddResult NewRecordBefore(PersonList &db, RecordPosition pos)
{
    if (db.GetRecordCount() >= MaxRecords)
        return {{}, true};
    auto record = db.NewRecord(db.GetFieldCount());
    RecordPosition added = pos ? db.InsertRecordBefore(pos, std::move(record)) : db.AppendRecord(std::move(record));
    return {added, false};
}

RecordPosition DeleteRecordAt(PersonList &db, RecordPosition pos)
{
    // The neighbour is looked up before the removal because the walk to it starts from pos.
    RecordPosition next = pos;
    db.GetNext(next);
    RecordPosition current = next;
    if (!current) {
        current = pos;
        db.GetPrev(current);
    }
    db.RemoveRecordAt(pos);
    return current;
}

void DeleteMarkedRecords(PersonList &db)
{
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        RecordPosition here = pos;
        // GetNext returns the record at pos and moves pos on, so the walk has already left the
        // record when it is removed.
        if (db.GetNext(pos).IsMarked())
            db.RemoveRecordAt(here);
    }
}

std::string RecordToClipboardText(const PersonList &db, const Person &record)
{
    std::string text;
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        text += record.Value(i);
        text += "\r\n";
    }
    return text;
}

AddResult RecordFromClipboardText(PersonList &db, std::string_view text, RecordPosition pos)
{
    if (db.GetFieldCount() == 0)
        return {};
    AddResult result = NewRecordBefore(db, pos);
    if (result.limitReached)
        return result;
    Person &record = db.GetAt(result.pos);
    size_t at = 0;
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        size_t cr = text.find('\r', at);
        size_t end = cr == std::string_view::npos ? text.size() : cr;
        record.SetValue(i, text.substr(at, end - at));  // SetValue keeps 255 bytes
        if (end >= text.size())
            break;
        at = end + 2;  // the CR and the character after it (the LF)
        // For "A\r\nB" the CR at 1 puts the next line at 3. A text ending in a lone CR puts at
        // beyond its size, where substr would throw std::out_of_range; after a final CR LF, at
        // equals the size and the next field gets an empty value.
        if (at > text.size())
            break;
    }
    return result;
}

int MergeFrom(PersonList &dest, const PersonList &source, RecordPosition pos)
{
    std::vector<std::string> destLabels;
    for (int j = 0; j < dest.GetFieldCount(); ++j)
        destLabels.push_back(AnsiUpperCopy(dest.GetFieldLabel(j)));
    // target[i] is the dest field for source field i, or -1; among equal dest labels the first
    // wins.
    std::vector<int> target;
    bool any = false;
    for (int i = 0; i < source.GetFieldCount() && i < MaxFields; ++i) {
        std::string label = AnsiUpperCopy(source.GetFieldLabel(i));
        int t = -1;
        for (int j = 0; j < static_cast<int>(destLabels.size()) && t < 0; ++j)
            if (destLabels[j] == label)
                t = j;
        target.push_back(t);
        any = any || t >= 0;
    }
    if (!any)
        return 0;

    int inserted = 0;
    for (RecordPosition src = source.GetHeadPosition(); src;) {
        if (dest.GetRecordCount() >= MaxRecords)
            break;
        const Person &from = source.GetNext(src);
        std::unique_ptr<Person> record;
        try {
            record = dest.NewRecord(dest.GetFieldCount());
        } catch (const std::bad_alloc &) {
            // Out of memory ends the merge early; records already inserted stay and are counted.
            break;
        }
        for (size_t i = 0; i < target.size(); ++i)
            if (target[i] >= 0 && static_cast<int>(i) < from.GetValueCount())
                record->SetValue(target[i], from.Value(static_cast<int>(i)));
        // Moving pos to the record just inserted keeps the source order; without a starting
        // position, the first append supplies it.
        pos = pos ? dest.InsertRecordAfter(pos, std::move(record)) : dest.AppendRecord(std::move(record));
        ++inserted;
    }
    return inserted;
}

}  // namespace tavir
