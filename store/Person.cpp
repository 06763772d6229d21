#include "store/Person.h"

#include "platform/clock.h"
#include "store/limits.h"

namespace tavir {

Person::Person(int fieldCount)
    : ends_(fieldCount, 0), changeTime_(CurrentTime())
{
}

std::unique_ptr<Person> Person::MakeEmpty()
{
    return std::unique_ptr<Person>(new Person());
}

std::string_view Person::CutValue(std::string_view text)
{
    if (text.size() > static_cast<size_t>(MaxValueLength))
        text = text.substr(0, MaxValueLength);
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

void Person::replaceValue(int i, std::string_view text)
{
    // text may point into data_ (a value of this record): copy it first then.
    if (!text.empty() && text.data() >= data_.data() && text.data() < data_.data() + data_.size()) {
        const std::string copy(text);
        replaceValue(i, copy);
        return;
    }
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    const size_t oldLength = ends_[i] - begin;
    data_.replace(begin, oldLength, text);
    const int delta = static_cast<int>(text.size()) - static_cast<int>(oldLength);
    for (size_t k = static_cast<size_t>(i); k < ends_.size(); ++k)
        ends_[k] = static_cast<uint16_t>(ends_[k] + delta);
}

void Person::SetValue(int i, std::string_view text)
{
    SetValueKeepTime(i, text);
    changeTime_ = CurrentTime();
}

void Person::SetValueKeepTime(int i, std::string_view text)
{
    replaceValue(i, CutValue(text));
}

void Person::SetValueCount(int n)
{
    const size_t count = static_cast<size_t>(n);
    if (count < ends_.size()) {
        data_.resize(count == 0 ? 0 : ends_[count - 1]);
        ends_.resize(count);
    } else {
        ends_.resize(count, static_cast<uint16_t>(data_.size()));
    }
}

void Person::InsertValue(int i, std::string_view text)
{
    const uint16_t begin = i == 0 ? 0 : ends_[i - 1];
    ends_.insert(ends_.begin() + i, begin);
    replaceValue(i, text);
}

void Person::RemoveValue(int i)
{
    replaceValue(i, {});
    ends_.erase(ends_.begin() + i);
}

void Person::AppendValue(std::string_view text)
{
    data_.append(text);
    ends_.push_back(static_cast<uint16_t>(data_.size()));
}

void Person::SetPackedValues(std::string_view data, const uint16_t *ends, int count)
{
    data_.assign(data);
    ends_.assign(ends, ends + count);
}

void Person::CopyFrom(const Person &other)
{
    data_ = other.data_;
    ends_ = other.ends_;
    changeTime_ = other.changeTime_;
    marked_ = 0;
    rowLines_ = 1;
}

}  // namespace tavir
