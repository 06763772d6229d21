#pragma once
// One record: one Windows-1252 value per field, the time of its last change, a mark
// and the height of its row in the list view (in text lines).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavir {

class PersonList;

class Person {
public:
    // A record of fieldCount empty values, changeTime now, unmarked, one line high.
    explicit Person(int fieldCount);
    // A record without values (the version-1 reader fills them in).
    static std::unique_ptr<Person> MakeEmpty();

    Person(const Person &) = delete;
    Person &operator=(const Person &) = delete;

    int GetValueCount() const { return static_cast<int>(values_.size()); }
    std::string GetValue(int i) const { return values_[i]; }
    // The value without a copy; valid until the value changes.
    const std::string &Value(int i) const { return values_[i]; }
    int GetValueLength(int i) const { return static_cast<int>(values_[i].size()); }

    // Stores text (at most 255 bytes, trailing spaces cut) and sets changeTime to now.
    void SetValue(int i, std::string_view text);
    // The same without touching changeTime.
    void SetValueKeepTime(int i, std::string_view text);
    // Moves a value in that is known to be cut already (readers); no copy.
    void AdoptValue(int i, std::string &&text) { values_[i] = std::move(text); }

    void SetValueCount(int n) { values_.resize(n); }
    void InsertValue(int i, std::string_view text);
    void RemoveValue(int i) { values_.erase(values_.begin() + i); }
    void AppendValue(std::string &&text) { values_.push_back(std::move(text)); }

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

    std::vector<std::string> values_;
    int32_t changeTime_ = 0;
    uint16_t marked_ = 0;
    uint16_t rowLines_ = 1;
    // Links of the record list; owned by PersonList.
    Person *prev_ = nullptr;
    Person *next_ = nullptr;
};

}  // namespace tavir
