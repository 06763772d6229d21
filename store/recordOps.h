#pragma once
// Operations on whole records. The callers (the view commands) show the messages
// these report, refresh the views and set the document's modified flag.
#include <string>
#include <string_view>

#include "store/PersonList.h"

namespace tavir {

// Result of an operation that may add one record.
struct AddResult {
    RecordPosition pos;         // the new record, now current; none when refused
    bool limitReached = false;  // refused: the database holds MaxRecords records
};

// A new empty record before pos (appended without a position); refused at MaxRecords.
AddResult NewRecordBefore(PersonList &db, RecordPosition pos);

// Removes the record at pos. Returns the position that becomes current: the next
// record, else the previous one, else none.
RecordPosition DeleteRecordAt(PersonList &db, RecordPosition pos);

// Removes every marked record; the others keep their order.
void DeleteMarkedRecords(PersonList &db);

// The record's values in field order, each followed by CR LF (no terminating zero:
// the clipboard adds it).
std::string RecordToClipboardText(const PersonList &db, const Person &record);

// A new record before pos (appended without a position) filled from clipboard text,
// one line per field, at most 255 bytes a line. Nothing happens without fields
// (pos stays none, limitReached false); refused at MaxRecords.
AddResult RecordFromClipboardText(PersonList &db, std::string_view text, RecordPosition pos);

// Inserts the records of source after pos (appended without a position), mapping
// fields by label without regard to case. Stops at MaxRecords. Returns the count
// inserted; 0 when no source field matches.
int MergeFrom(PersonList &dest, const PersonList &source, RecordPosition pos);

}  // namespace tavir
