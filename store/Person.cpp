#include "store/Person.h"

#include "platform/clock.h"
#include "store/limits.h"

namespace tavir {

Person::Person(int fieldCount)
    : values_(fieldCount), changeTime_(CurrentTime())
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

void Person::SetValue(int i, std::string_view text)
{
    SetValueKeepTime(i, text);
    changeTime_ = CurrentTime();
}

void Person::SetValueKeepTime(int i, std::string_view text)
{
    values_[i].assign(CutValue(text));
}

void Person::InsertValue(int i, std::string_view text)
{
    values_.insert(values_.begin() + i, std::string(text));
}

void Person::CopyFrom(const Person &other)
{
    values_ = other.values_;
    changeTime_ = other.changeTime_;
    marked_ = 0;
    rowLines_ = 1;
}

}  // namespace tavir
