#pragma once
// The update hints that a document announces to its views (the hint argument of
// OnUpdate; lHint carries a record and field number where noted).

namespace tavir {

enum UpdateHint : long {
    HINT_REFRESH = 0,                // re-read the current record, scroll it into view, repaint
    HINT_SIZES_CHANGED = 1,          // a row height or column width was dragged
    HINT_SHOW_CURRENT = 2,           // show the current record / cell
    HINT_RECORD_CHANGED = 3,         // lHint: a RecordFieldHint
    HINT_FIELDS_CHANGED = 4,         // the fields changed; current field becomes 1
    HINT_RECORDS_REPLACED = 5,       // back to the first record and field
    HINT_REINITIALIZE = 6,           // repeat the initial update
    HINT_COMMIT_EDIT = 7,            // write back a value being typed
    HINT_RECORDS_ADDED_REMOVED = 8,  // a record was inserted or removed; lHint: 0, or the
                                     // RecordFieldHint of a record that came back and is shown
};

// The record and field that HINT_RECORD_CHANGED names: lHint holds the record
// number in its high word and the field number in its low word (both 1-based,
// 16 bits each).
struct RecordFieldHint {
    int record = 0;
    int field = 0;

    long Pack() const { return static_cast<long>(record & 0xFFFF) << 16 | (field & 0xFFFF); }
    static RecordFieldHint Unpack(long lHint)
    {
        return {static_cast<int>((lHint >> 16) & 0xFFFF), static_cast<int>(lHint & 0xFFFF)};
    }
    bool operator==(const RecordFieldHint &) const = default;
};

}  // namespace tavir
