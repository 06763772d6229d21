#include "store/sort.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/collate.h"

namespace tavir {
namespace {

bool failNextAllocation = false;

// One record of a running sort. Its key values are converted to the collator's
// form once, into their own place in the sort's pool, when a comparison first
// needs them: most comparisons are decided by the first key's lead numbers, and
// the later keys decide only between records equal under the keys before.
struct Entry {
    Person *record;
    std::string_view value[SortKeyCount];  // the key values in the record
    uint32_t off[SortKeyCount];            // their place in the pool
    unsigned converted;                    // bit k: value k is in the pool
};

// What the sort moves: the first key's lead number (platform/collate.h) and the entry.
struct Item {
    uint64_t lead;
    Entry *entry;
};

class EntryOrder {
public:
    EntryOrder(char16_t *pool, const SortKeys &keys, int used) : pool_(pool), keys_(keys), used_(used) {}

    bool operator()(const Item &a, const Item &b) const
    {
        // The first key's lead numbers decide most comparisons without the texts.
        if (int r = CompareLeadKeys(a.lead, b.lead); r != 0)
            return (keys_[0].descending ? -r : r) < 0;
        return (*this)(a.entry, b.entry);
    }
    bool operator()(Entry *a, Entry *b) const
    {
        for (int k = 0; k < used_; ++k) {
            int r = CollateUtf16(text(*a, k), text(*b, k));
            if (r != 0)
                return (keys_[k].descending ? -r : r) < 0;
        }
        return false;
    }

private:
    std::u16string_view text(Entry &e, int k) const
    {
        if (!(e.converted & (1u << k))) {
            ConvertForCollation(e.value[k], pool_ + e.off[k]);
            e.converted |= 1u << k;
        }
        return {pool_ + e.off[k], e.value[k].size()};
    }

    char16_t *pool_;
    const SortKeys &keys_;
    int used_;
};

// Fills entries from the list and converts every first-key value.
// Returns the pool size needed.
size_t collectEntries(PersonList &list, const SortKeys &keys, int used, std::vector<Entry> &entries)
{
    size_t units = 0;
    for (RecordPosition pos = list.GetHeadPosition(); pos;) {
        Entry e{&list.GetNext(pos), {}, {}, 0};
        for (int k = 0; k < used; ++k) {
            e.value[k] = e.record->Value(keys[k].fieldIndex);
            e.off[k] = static_cast<uint32_t>(units);
            units += e.value[k].size();
        }
        entries.push_back(e);
    }
    return units;
}

// The first key's lead number of every entry, from the first units of its value.
void computeLeads(std::vector<Entry> &entries, std::vector<Item> &order)
{
    // The values lie far apart in memory: ask for them a few records ahead.
    constexpr size_t kAhead = 8;
    char16_t head[CollationLeadLength];
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size())
            __builtin_prefetch(entries[i + kAhead].value[0].data());
        Entry &e = entries[i];
        std::string_view first = e.value[0].substr(0, CollationLeadLength);
        ConvertForCollation(first, head);
        order[i] = Item{CollationLeadKey({head, first.size()}), &e};
    }
}

}  // namespace

int UsedSortKeys(const SortKeys &keys, int fieldCount)
{
    int used = 0;
    while (used < SortKeyCount && keys[used].fieldIndex >= 0 && keys[used].fieldIndex < fieldCount)
        ++used;
    return used;
}

int CompareRecords(const Person &a, const Person &b, const SortKeys &keys, int fieldCount)
{
    const int used = UsedSortKeys(keys, fieldCount);
    for (int k = 0; k < used; ++k) {
        int r = lstrcmp(a.Value(keys[k].fieldIndex), b.Value(keys[k].fieldIndex));
        if (r != 0)
            return keys[k].descending ? -r : r;
    }
    return 0;
}

bool SortRecords(PersonList &list, SortKeys &keys)
{
    const int used = UsedSortKeys(keys, list.GetFieldCount());
    if (used == 0)
        return true;
    try {
        if (failNextAllocation) {
            failNextAllocation = false;
            throw std::bad_alloc();
        }
        // All working memory first, so that a failure leaves the list as it was.
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(list.GetRecordCount()));
        const size_t units = collectEntries(list, keys, used, entries);
        // Not cleared: each value's place is written before it is read.
        auto pool = std::make_unique_for_overwrite<char16_t[]>(units);
        std::vector<Item> order(entries.size());
        computeLeads(entries, order);
        std::sort(order.begin(), order.end(), EntryOrder(pool.get(), keys, used));

        // Relink: the detached records are the same objects as the entries'.
        std::vector<std::unique_ptr<Person>> detached = list.DetachAllRecords();
        for (auto &owned : detached)
            (void)owned.release();
        for (const Item &item : order)
            list.AppendRecord(std::unique_ptr<Person>(item.entry->record));
        return true;
    } catch (const std::bad_alloc &) {
        for (SortKey &k : keys)
            k = SortKey{SortKeyNotUsed, false};
        return false;
    }
}

void FailNextSortAllocationForTesting()
{
    failNextAllocation = true;
}

}  // namespace tavir
