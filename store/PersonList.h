#pragma once
// The database of one document: ordered field names with their list-view column
// widths, and an ordered list of records with stable positions.
//
// Invariants kept by every operation: each record holds GetFieldCount() values
// (the readers extend the names only while the list has no records);
// GetMarkedCount() equals the number of marked records; GetTotalLines() is the
// sum of the records' row lines; GetTotalWidth() is the sum of the column widths
// of the fields.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Person.h"
#include "store/RecordArena.h"
#include "store/limits.h"

namespace tavir {

// A record's place in the list; stays valid while that record is in the list.
// A default-constructed position is "no position".
class RecordPosition {
public:
    RecordPosition() = default;
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const RecordPosition &) const = default;

private:
    explicit RecordPosition(Person *p) : node_(p) {}
    friend class PersonList;
    Person *node_ = nullptr;
};

using ReservedEntry = std::array<uint8_t, ReservedFieldBytes>;

class PersonList {
public:
    PersonList();
    ~PersonList();
    PersonList(const PersonList &) = delete;
    PersonList &operator=(const PersonList &) = delete;

    // --- fields
    int GetFieldCount() const { return static_cast<int>(fieldNames_.size()); }
    std::string GetFieldName(int i) const { return fieldNames_[i]; }
    const std::string &FieldName(int i) const { return fieldNames_[i]; }
    // The name without its accelerator ampersands ("&Name" -> "Name", "A&&B" -> "A&B").
    std::string GetFieldLabel(int i) const;
    static std::string FieldLabelOf(std::string_view name);
    // Replaces name i; at or past the end, the names grow to i + 1 entries.
    void SetFieldName(int i, std::string_view name);
    // Inserts an empty value at i in every record, name i and column width 18.
    void InsertField(int i, std::string_view name);
    // Removes field i; removing the last field deletes every record.
    void RemoveField(int i);
    int GetColumnWidth(int i) const;
    void SetColumnWidth(int i, int width);
    int32_t GetTotalWidth() const { return totalWidth_; }
    int32_t GetTotalLines() const { return totalLines_; }
    const ReservedEntry &GetReservedFieldData(int i) const { return reservedFieldData_[i]; }
    void SetReservedFieldData(int i, const ReservedEntry &e) { reservedFieldData_[i] = e; }
    void SetDelimiters(char fieldDelimiter, char dataDelimiter);
    char GetFieldDelimiter() const { return fieldDelimiter_; }
    char GetDataDelimiter() const { return dataDelimiter_; }

    // --- records
    // A record of fieldCount empty values (changeTime now), or one without values
    // (the readers fill it), made in this database's arena. It may be inserted
    // into any list; its memory stays valid as long as the record lives.
    std::unique_ptr<Person> NewRecord(int fieldCount);
    std::unique_ptr<Person> NewEmptyRecord();
    // Readers, before the first record: room in the arena for at most records
    // records holding at most valueBytes bytes of values together (a new arena,
    // sized from the file). Does nothing while the list holds records.
    void PrepareRecords(size_t records, size_t valueBytes);
    // Keeps the arenas made from now on to small pages (RecordArena::Pages).
    void UseSmallPages() { smallPages_ = true; }
    // Readers that fill parts of the list on threads of their own: a record
    // without values in an arena of the reader's, made with ArenaPages() (the
    // record holds a reference to it), and inserted into the list afterwards.
    static std::unique_ptr<Person> NewEmptyRecordIn(RecordArena &arena);
    RecordArena::Pages ArenaPages() const;
    // The arena's address space and the bytes handed out of it (0 without one).
    size_t ArenaReservedBytes() const;
    size_t ArenaUsedBytes() const;

    int GetRecordCount() const { return recordCount_; }
    int GetMarkedCount() const { return markedCount_; }
    RecordPosition GetHeadPosition() const { return RecordPosition(head_); }
    RecordPosition GetTailPosition() const { return RecordPosition(tail_); }
    // The record at pos; pos moves on (or back), to no position past the end.
    Person &GetNext(RecordPosition &pos) const;
    Person &GetPrev(RecordPosition &pos) const;
    Person &GetAt(RecordPosition pos) const { return *pos.node_; }
    // Each adds the record's row lines to the total; none checks MaxRecords or
    // counts a mark (new records are unmarked; sorting re-inserts records whose
    // marks are counted already). Returns the new record's position.
    RecordPosition InsertRecordAfter(RecordPosition pos, std::unique_ptr<Person> record);
    RecordPosition InsertRecordBefore(RecordPosition pos, std::unique_ptr<Person> record);
    RecordPosition AppendRecord(std::unique_ptr<Person> record);
    // Unlinks and destroys the record, keeping the totals right.
    void RemoveRecordAt(RecordPosition pos);
    // Unlinks the record and hands it to the caller, keeping the totals right (its
    // lines and its mark leave them). The record keeps its values and its mark.
    std::unique_ptr<Person> DetachRecordAt(RecordPosition pos);
    // Links a record that was detached back in after prev (at the head without
    // one), counting its lines and its mark. The record keeps its position: a
    // RecordPosition taken before it was detached names it again.
    RecordPosition AttachRecordAfter(RecordPosition prev, std::unique_ptr<Person> record);
    void SetRecordLines(RecordPosition pos, int lines);
    // Toggles one record's mark and keeps the marked count.
    void ToggleMark(RecordPosition pos);
    // The position of the record with 0-based index i, or none when out of range.
    RecordPosition FindIndex(int i) const;
    // The 0-based index of the record at pos (walks the list).
    int IndexOf(RecordPosition pos) const;
    // Empties the list without destroying its records, which the caller then holds;
    // totalLines becomes 0 and markedCount stays.
    std::vector<std::unique_ptr<Person>> DetachAllRecords();
    // Destroys every record and lets go of the arena: its memory is freed at once,
    // or when the last record held elsewhere (by an undo step) is destroyed.
    void DeleteAllRecords();
    void MarkAll();
    void UnmarkAll();
    void RecomputeTotals();

private:
    void link(Person *after, Person *node);
    void addTotals(const Person &p);
    RecordArena &arena();

    std::vector<std::string> fieldNames_;
    std::vector<uint16_t> columnWidths_;
    std::array<ReservedEntry, ReservedFieldSlots> reservedFieldData_{};
    int32_t totalWidth_ = 0;
    int32_t totalLines_ = 0;
    int markedCount_ = 0;
    int recordCount_ = 0;
    Person *head_ = nullptr;
    Person *tail_ = nullptr;
    RecordArena *arena_ = nullptr;  // one reference held while set
    bool smallPages_ = false;
    char fieldDelimiter_ = ',';
    char dataDelimiter_ = '"';
};

}  // namespace tavir
