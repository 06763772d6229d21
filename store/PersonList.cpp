#include "store/PersonList.h"

#include "platform/clock.h"
#include "store/RecordArena.h"

namespace tavir {

PersonList::PersonList() : columnWidths_(MaxFields, DefaultColumnWidth) {}

PersonList::~PersonList()
{
    DeleteAllRecords();
}

RecordArena &PersonList::arena()
{
    if (!arena_)
        arena_ = RecordArena::Create(0, 0, sizeof(Person), ArenaPages());
    return *arena_;
}

void PersonList::PrepareRecords(size_t records, size_t valueBytes)
{
    if (head_)
        return;
    RecordArena *fresh = RecordArena::Create(records, valueBytes, sizeof(Person), ArenaPages());
    if (arena_)
        arena_->Release();
    arena_ = fresh;
}

size_t PersonList::ArenaReservedBytes() const
{
    return arena_ ? arena_->ReservedBytes() : 0;
}

size_t PersonList::ArenaUsedBytes() const
{
    return arena_ ? arena_->UsedBytes() : 0;
}

std::unique_ptr<Person> PersonList::NewEmptyRecord()
{
    return NewEmptyRecordIn(arena());
}

std::unique_ptr<Person> PersonList::NewEmptyRecordIn(RecordArena &arena)
{
    auto *p = ::new (arena.AllocateSlot()) Person();
    p->arena_ = &arena;
    return std::unique_ptr<Person>(p);
}

RecordArena::Pages PersonList::ArenaPages() const
{
    return smallPages_ ? RecordArena::Pages::Small : RecordArena::Pages::HugeWhereOffered;
}

std::unique_ptr<Person> PersonList::NewRecord(int fieldCount)
{
    auto p = NewEmptyRecord();
    p->SetChangeTime(CurrentTime());
    p->SetValueCount(fieldCount);
    return p;
}

std::string PersonList::FieldLabelOf(std::string_view name)
{
    std::string label;
    label.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // A single '&' is dropped; of "&&" the first stays and the second is dropped.
        if (name[i] == '&' && !(i + 1 < name.size() && name[i + 1] == '&'))
            continue;
        label += name[i];
    }
    return label;
}

std::string PersonList::GetFieldLabel(int i) const
{
    return FieldLabelOf(fieldNames_[i]);
}

void PersonList::SetFieldName(int i, std::string_view name)
{
    while (GetFieldCount() <= i) {
        fieldNames_.emplace_back();
        // The new name is counted already, hence the - 1. Two names and i = 4 make three rounds,
        // adding the widths of columns 2, 3 and 4.
        totalWidth_ += GetColumnWidth(GetFieldCount() - 1);
    }
    fieldNames_[i].assign(name);
}

void PersonList::InsertField(int i, std::string_view name)
{
    for (Person *p = head_; p; p = p->next_)
        p->InsertValue(i, {});
    fieldNames_.insert(fieldNames_.begin() + i, std::string(name));
    columnWidths_.insert(columnWidths_.begin() + i, DefaultColumnWidth);
    totalWidth_ += DefaultColumnWidth;
}

void PersonList::RemoveField(int i)
{
    fieldNames_.erase(fieldNames_.begin() + i);
    // Must come before the width is erased; afterwards i names the next column.
    totalWidth_ -= GetColumnWidth(i);
    columnWidths_.erase(columnWidths_.begin() + i);
    if (GetFieldCount() > 0) {
        for (Person *p = head_; p; p = p->next_)
            p->RemoveValue(i);
    } else {
        DeleteAllRecords();
    }
}

int PersonList::GetColumnWidth(int i) const
{
    return i < static_cast<int>(columnWidths_.size()) ? columnWidths_[i] : DefaultColumnWidth;
}

void PersonList::SetColumnWidth(int i, int width)
{
    while (static_cast<int>(columnWidths_.size()) <= i)
        columnWidths_.push_back(DefaultColumnWidth);
    // The width of a column without a name is stored but not counted. The total takes width as
    // given, so it must fit the 16 bits stored.
    if (i < GetFieldCount())
        totalWidth_ += width - columnWidths_[i];
    columnWidths_[i] = static_cast<uint16_t>(width);
}

void PersonList::SetDelimiters(char fieldDelimiter, char dataDelimiter)
{
    fieldDelimiter_ = fieldDelimiter;
    dataDelimiter_ = dataDelimiter;
}

Person &PersonList::GetNext(RecordPosition &pos) const
{
    Person *p = pos.node_;
    // pos moves on before the caller gets the record, who may therefore remove it and continue.
    // pos must hold a record.
    pos.node_ = p->next_;
    return *p;
}

Person &PersonList::GetPrev(RecordPosition &pos) const
{
    Person *p = pos.node_;
    pos.node_ = p->prev_;
    return *p;
}

void PersonList::addTotals(const Person &p)
{
    totalLines_ += p.rowLines_;
    ++recordCount_;
}

// Links node after `after` (at the front when after is null).
void PersonList::link(Person *after, Person *node)
{
    // The node takes its links from the neighbours before those are changed. In an empty list both
    // head_ and tail_ become node.
    node->prev_ = after;
    node->next_ = after ? after->next_ : head_;
    if (node->next_)
        node->next_->prev_ = node;
    else
        tail_ = node;
    if (after)
        after->next_ = node;
    else
        head_ = node;
    addTotals(*node);
}

RecordPosition PersonList::InsertRecordAfter(RecordPosition pos, std::unique_ptr<Person> record)
{
    Person *node = record.release();
    link(pos ? pos.node_ : tail_, node);
    return RecordPosition(node);
}

RecordPosition PersonList::InsertRecordBefore(RecordPosition pos, std::unique_ptr<Person> record)
{
    Person *node = record.release();
    link(pos ? pos.node_->prev_ : nullptr, node);
    return RecordPosition(node);
}

RecordPosition PersonList::AppendRecord(std::unique_ptr<Person> record)
{
    return InsertRecordAfter(RecordPosition(), std::move(record));
}

void PersonList::RemoveRecordAt(RecordPosition pos)
{
    Person *p = pos.node_;
    (p->prev_ ? p->prev_->next_ : head_) = p->next_;
    (p->next_ ? p->next_->prev_ : tail_) = p->prev_;
    totalLines_ -= p->rowLines_;
    if (p->marked_)
        --markedCount_;
    --recordCount_;
    delete p;
}

std::unique_ptr<Person> PersonList::DetachRecordAt(RecordPosition pos)
{
    Person *p = pos.node_;
    (p->prev_ ? p->prev_->next_ : head_) = p->next_;
    (p->next_ ? p->next_->prev_ : tail_) = p->prev_;
    p->prev_ = p->next_ = nullptr;
    totalLines_ -= p->rowLines_;
    if (p->marked_)
        --markedCount_;
    --recordCount_;
    // The record keeps its own arena reference, so it stays valid even after DeleteAllRecords.
    return std::unique_ptr<Person>(p);
}

RecordPosition PersonList::AttachRecordAfter(RecordPosition prev, std::unique_ptr<Person> record)
{
    Person *node = record.release();
    // No position means the front here, but the end in InsertRecordAfter: a record detached from
    // the head has no predecessor to name.
    link(prev.node_, node);
    if (node->marked_)
        ++markedCount_;
    return RecordPosition(node);
}

void PersonList::SetRecordLines(RecordPosition pos, int lines)
{
    // Needs the old height, so it runs before SetRowLines: going from 1 to 3 lines adds 2.
    totalLines_ += lines - pos.node_->rowLines_;
    pos.node_->SetRowLines(lines);
}

void PersonList::ToggleMark(RecordPosition pos)
{
    Person &p = *pos.node_;
    markedCount_ += p.IsMarked() ? -1 : 1;
    p.SetMarked(!p.IsMarked());
}

RecordPosition PersonList::FindIndex(int i) const
{
    if (i < 0 || i >= recordCount_)
        return {};
    Person *p;
    // Walks from the nearer end: of 10 records, index 7 is not below 5, so the walk starts at
    // index 9 and takes two steps back.
    if (i < recordCount_ / 2) {
        p = head_;
        while (i-- > 0)
            p = p->next_;
    } else {
        p = tail_;
        for (int k = recordCount_ - 1; k > i; --k)
            p = p->prev_;
    }
    return RecordPosition(p);
}

int PersonList::IndexOf(RecordPosition pos) const
{
    int i = 0;
    for (Person *p = head_; p; p = p->next_, ++i)
        if (p == pos.node_)
            return i;
    return -1;
}

std::vector<std::unique_ptr<Person>> PersonList::DetachAllRecords()
{
    std::vector<std::unique_ptr<Person>> out;
    // Room for all is made first: if that throws, the list is still whole, and the loop never
    // reallocates.
    out.reserve(recordCount_);
    for (Person *p = head_; p;) {
        Person *next = p->next_;
        p->prev_ = p->next_ = nullptr;
        out.emplace_back(p);
        p = next;
    }
    head_ = tail_ = nullptr;
    recordCount_ = 0;
    totalLines_ = 0;
    // markedCount stays: the caller appends the same records again.
    return out;
}

void PersonList::DeleteAllRecords()
{
    for (Person *p = head_; p;) {
        Person *next = p->next_;
        delete p;
        p = next;
    }
    head_ = tail_ = nullptr;
    recordCount_ = 0;
    totalLines_ = 0;
    markedCount_ = 0;
    if (arena_) {
        // The list's own reference kept the arena in place while the loop gave back its slots. The
        // next record made gets a new arena.
        arena_->Release();
        arena_ = nullptr;
    }
}

void PersonList::MarkAll()
{
    for (Person *p = head_; p; p = p->next_)
        p->SetMarked(true);
    markedCount_ = recordCount_;
}

void PersonList::UnmarkAll()
{
    for (Person *p = head_; p; p = p->next_)
        p->SetMarked(false);
    markedCount_ = 0;
}

// Rebuilds the width and line totals from scratch, which also picks up row lines set on the
// records directly; the record and mark counts are left alone.
void PersonList::RecomputeTotals()
{
    totalWidth_ = 0;
    for (int i = 0; i < GetFieldCount(); ++i)
        totalWidth_ += GetColumnWidth(i);
    totalLines_ = 0;
    for (Person *p = head_; p; p = p->next_)
        totalLines_ += p->rowLines_;
}

}  // namespace tavir
