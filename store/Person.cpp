/*
 * Holds a record's values packed back to back in one buffer, with the end offset of each kept in
 * the record. An edit moves the bytes behind the changed value and shifts the later offsets.
 * Growth goes through reserveBytes, which takes a first buffer from the record's arena if it has
 * one, and otherwise uses the heap. Records outside an arena get their own memory from a
 * process-wide pool behind a mutex; the records themselves take no lock.
 */
#include "store/Person.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "store/RecordArena.h"
#include "store/limits.h"

namespace tavir {
namespace {

// Fixed-size slots carved from slabs of 512; freed slots are reused first. Slabs
// are kept for the life of the process (a database that shrinks keeps its slots
// for the next one). Under AddressSanitizer every record is a heap block of its
// own, so that use after free stays visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

class RecordPool {
public:
    // Rounds up to the strictest alignment, so that each slot of a slab is aligned: with an
    // alignment of 16, 40 bytes become (40 + 15) & ~15 = 48.
    explicit RecordPool(size_t size)
        : slotSize_((size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1))
    {}

    void *allocate()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_)
            grow();
        Slot *s = free_;
        free_ = s->next;
        return s;
    }
    void release(void *p)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto *s = static_cast<Slot *>(p);
        s->next = free_;
        free_ = s;
    }

private:
    struct Slot {
        Slot *next;
    };
    static constexpr size_t SlotsPerSlab = 512;

    void grow()
    {
        slabs_.push_back(std::make_unique<std::max_align_t[]>(SlotsPerSlab * slotSize_ / sizeof(std::max_align_t)));
        char *base = reinterpret_cast<char *>(slabs_.back().get());
        // Linked so that the slab is handed out from its start upwards.
        for (size_t i = SlotsPerSlab; i-- > 0;) {
            auto *s = reinterpret_cast<Slot *>(base + i * slotSize_);
            s->next = free_;
            free_ = s;
        }
    }

    const size_t slotSize_;
    std::mutex mutex_;
    Slot *free_ = nullptr;
    std::vector<std::unique_ptr<std::max_align_t[]>> slabs_;
};

RecordPool &recordPool()
{
    // Never destroyed: records may outlive static destructors (a static list).
    static RecordPool *pool = new RecordPool(sizeof(Person));
    return *pool;
}

}  // namespace

void *Person::operator new(size_t size)
{
    // operator delete makes the same test, so that a block returns to the allocator it came from.
    if (!kPooled || size != sizeof(Person))
        return ::operator new(size);
    return recordPool().allocate();
}

void Person::operator delete(void *p, size_t size) noexcept
{
    if (!p)
        return;
    if (!kPooled || size != sizeof(Person)) {
        ::operator delete(p);
        return;
    }
    recordPool().release(p);
}

void Person::operator delete(Person *p, std::destroying_delete_t) noexcept
{
    if (!p)
        return;
    // Read before the destructor ends the record's life. The slot goes back last, because
    // ReleaseSlot writes its free link into it and may free the whole arena.
    RecordArena *arena = p->arena_;
    p->~Person();
    if (arena)
        arena->ReleaseSlot(p);
    else
        Person::operator delete(static_cast<void *>(p), sizeof(Person));
}

Person::Person(int fieldCount) : changeTime_(CurrentTime())
{
    SetValueCount(fieldCount);
}

Person::~Person()
{
    if (heapData_)
        ::operator delete(data_);
}

// A heap buffer grows by at least half: with room for 40 bytes, asking for 41 gives max(41, 60,
// 32) = 60. Asking for 0 returns at once, so data_ can stay null while all values are empty.
void Person::reserveBytes(size_t n)
{
    if (n <= capacity_)
        return;
    char *fresh;
    size_t capacity = n;
    if (arena_ && !data_) {
        // The first buffer of a record in an arena: exactly what is asked for.
        fresh = arena_->AllocateBytes(n);
    } else {
        // A growing buffer: room for some growth (typing into a value).
        capacity = std::min<size_t>(std::max<size_t>({n, size_t(capacity_) * 3 / 2, 32}), UINT16_MAX);
        fresh = static_cast<char *>(::operator new(capacity));
    }
    if (size_)
        std::memcpy(fresh, data_, size_);
    if (heapData_)
        ::operator delete(data_);
    // Repeats the test above, so it must run before data_ is overwritten.
    heapData_ = !(arena_ && !data_);
    data_ = fresh;
    capacity_ = static_cast<uint16_t>(capacity);
}

std::unique_ptr<Person> Person::MakeEmpty()
{
    return std::unique_ptr<Person>(new Person());
}

std::string_view Person::CutValue(std::string_view text)
{
    if (text.size() > static_cast<size_t>(MaxValueLength))
        text = text.substr(0, MaxValueLength);
    // Spaces go after the length cut: 260 bytes with spaces at bytes 251 to 255 become 255, then
    // 250.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

// i must name a value held. "ab", "cde", "f" have the ends 2, 5, 6; putting "x" in place of value
// 1 gives newSize 6 - 3 + 1 = 4, moves "f" from offset 5 to 3 and leaves the ends 2, 3, 4.
void Person::replaceValue(int i, std::string_view text)
{
    // text may point into data_ (a value of this record): copy it first then.
    if (!text.empty() && text.data() >= data_ && text.data() < data_ + size_) {
        const std::string copy(text);
        replaceValue(i, copy);
        return;
    }
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    const size_t oldLength = ends_[i] - begin;
    const size_t newSize = size_ - oldLength + text.size();
    reserveBytes(newSize);
    if (text.size() != oldLength)
        std::memmove(data_ + begin + text.size(), data_ + begin + oldLength, size_ - begin - oldLength);
    if (!text.empty())
        std::memcpy(data_ + begin, text.data(), text.size());
    size_ = static_cast<uint16_t>(newSize);
    const int delta = static_cast<int>(text.size()) - static_cast<int>(oldLength);
    for (int k = i; k < count_; ++k)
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
    if (n < 0 || n > MaxFields)
        return;
    // Ends 2, 5, 6 cut to two values give size_ 5; growing to four then adds the ends 5, 5, two
    // empty values.
    if (n < count_)
        size_ = n == 0 ? 0 : ends_[n - 1];
    else
        std::fill(ends_ + count_, ends_ + n, size_);
    count_ = static_cast<uint8_t>(n);
}

void Person::InsertValue(int i, std::string_view text)
{
    if (count_ == MaxFields || i < 0 || i > count_)
        return;
    const uint16_t begin = i == 0 ? 0 : ends_[i - 1];
    // Shifted from the back because the ranges overlap. Inserting at 1 turns the ends 2, 5, 6 into
    // 2, 2, 5, 6: an empty value, which replaceValue then fills without cutting text.
    std::copy_backward(ends_ + i, ends_ + count_, ends_ + count_ + 1);
    ends_[i] = begin;
    ++count_;
    replaceValue(i, text);
}

void Person::RemoveValue(int i)
{
    if (i < 0 || i >= count_)
        return;
    // Emptying the value first closes its gap in the bytes and corrects the later ends: 2, 5, 6
    // become 2, 2, 3, then 2, 3 without entry 1.
    replaceValue(i, {});
    std::copy(ends_ + i + 1, ends_ + count_, ends_ + i);
    --count_;
}

void Person::AppendValue(std::string_view text)
{
    if (count_ == MaxFields)
        return;
    reserveBytes(size_ + text.size());
    if (!text.empty())
        std::memcpy(data_ + size_, text.data(), text.size());
    size_ = static_cast<uint16_t>(size_ + text.size());
    ends_[count_++] = size_;
}

void Person::SetPackedValues(std::string_view data, const uint16_t *ends, int count)
{
    count = std::clamp(count, 0, MaxFields);
    // With nothing held, reserveBytes does not copy the old values into a larger buffer.
    size_ = 0;
    reserveBytes(data.size());
    if (!data.empty())
        std::memcpy(data_, data.data(), data.size());
    size_ = static_cast<uint16_t>(data.size());
    std::copy(ends, ends + count, ends_);
    count_ = static_cast<uint8_t>(count);
}

void Person::CopyFrom(const Person &other)
{
    // Setting size_ to 0 below would otherwise empty the source as well.
    if (&other == this)
        return;
    size_ = 0;
    reserveBytes(other.size_);
    if (other.size_)
        std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
    std::copy(other.ends_, other.ends_ + other.count_, ends_);
    count_ = other.count_;
    changeTime_ = other.changeTime_;
    marked_ = 0;
    rowLines_ = 1;
}

}  // namespace tavir
