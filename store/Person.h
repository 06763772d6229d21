#pragma once
// One record: one Windows-1252 value per field, the time of its last change, a mark
// and the height of its row in the list view (in text lines).
//
// The values are kept back to back in one buffer, their end offsets inside the
// record itself, so that a pass over the list reaches each value with one step
// from its record. A record made by its database (PersonList::NewRecord) lies in
// the database's arena with its first value buffer; a buffer that must grow later
// moves to the heap. Other records come from a pool and keep their values on the heap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "store/limits.h"

namespace tavir {

class PersonList;
class RecordArena;

class Person final {
public:
    // A record of fieldCount empty values, changeTime now, unmarked, one line high.
    explicit Person(int fieldCount);
    // A record without values (the version-1 reader appends them).
    static std::unique_ptr<Person> MakeEmpty();

    Person(const Person &) = delete;
    Person &operator=(const Person &) = delete;

    // Records come from a pool of their own: records made one after another lie
    // side by side, so that a pass over the list walks memory in order.
    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size) noexcept;
    // Destroys the record and gives its memory back where it came from (its
    // database's arena or the pool).
    static void operator delete(Person *p, std::destroying_delete_t) noexcept;
    ~Person();

    int GetValueCount() const { return count_; }
    std::string GetValue(int i) const { return std::string(Value(i)); }
    // The value without a copy; valid until this record changes.
    std::string_view Value(int i) const
    {
        size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(data_ + begin, ends_[i] - begin);
    }
    int GetValueLength(int i) const { return static_cast<int>(Value(i).size()); }

    // Stores text (at most 255 bytes, trailing spaces cut) and sets changeTime to now.
    void SetValue(int i, std::string_view text);
    // The same without touching changeTime.
    void SetValueKeepTime(int i, std::string_view text);

    // A record holds at most MaxFields values: calls that would make more do nothing.
    // The record holds exactly n values afterwards (dropped from the end, or empty ones added).
    void SetValueCount(int n);
    void InsertValue(int i, std::string_view text);
    void RemoveValue(int i);
    // Readers: room for n more bytes of values, so that the appends that follow
    // allocate once.
    void ReserveValueBytes(size_t n) { reserveBytes(size_ + n); }
    // Appends a value as it is (readers: cut already).
    void AppendValue(std::string_view text);
    // Readers: replaces all values with count values packed back to back in data,
    // value k ending at ends[k] (cut already). REQUIRES: ends ascending, the last
    // one data.size().
    void SetPackedValues(std::string_view data, const uint16_t *ends, int count);

    // Copies all values and changeTime; the copy is unmarked and one line high.
    void CopyFrom(const Person &other);

    int32_t GetChangeTime() const { return changeTime_; }
    void SetChangeTime(int32_t t) { changeTime_ = t; }
    bool IsMarked() const { return marked_ != 0; }
    // Does not touch the list's markedCount: callers keep it right.
    void SetMarked(bool flag) { marked_ = flag ? 1 : 0; }
    int GetRowLines() const { return rowLines_; }
    // Does not touch the list's totalLines: callers keep it right.
    void SetRowLines(int n) { rowLines_ = static_cast<uint16_t>(n); }

    // The trailing-space cut: at most MaxValueLength bytes, then spaces (only 32) removed.
    static std::string_view CutValue(std::string_view text);

private:
    Person() = default;
    friend class PersonList;
    void replaceValue(int i, std::string_view text);
    // Room for n bytes of values, keeping those held.
    void reserveBytes(size_t n);

    char *data_ = nullptr;           // the values back to back
    RecordArena *arena_ = nullptr;   // where the record lies, if in an arena
    uint16_t ends_[MaxFields] = {};  // end offset of each value in data_
    uint16_t size_ = 0;              // bytes of values held
    uint16_t capacity_ = 0;          // bytes data_ has room for
    uint8_t count_ = 0;              // values held
    bool heapData_ = false;          // data_ is a heap block of this record
    int32_t changeTime_ = 0;
    uint16_t marked_ = 0;
    uint16_t rowLines_ = 1;
    // Links of the record list; owned by PersonList.
    Person *prev_ = nullptr;
    Person *next_ = nullptr;
};

}  // namespace tavir
