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

// What the sort moves: the first key's lead number (platform/collate.h) and the
// record. Most comparisons are decided by the lead numbers; the rest compare
// the key values where they lie in the records, without a converted copy.
struct Item {
    uint64_t lead;
    Person *record;
};

class ItemOrder {
public:
    ItemOrder(const SortKeys &keys, int used) : keys_(keys), used_(used) {}

    bool operator()(const Item &a, const Item &b) const
    {
        if (int r = CompareLeadKeys(a.lead, b.lead); r != 0)
            return (keys_[0].descending ? -r : r) < 0;
        for (int k = 0; k < used_; ++k) {
            const int field = keys_[k].fieldIndex;
            int r = lstrcmp(a.record->Value(field), b.record->Value(field));
            if (r != 0)
                return (keys_[k].descending ? -r : r) < 0;
        }
        return false;
    }

private:
    const SortKeys &keys_;
    int used_;
};

// Every record with the lead number of its first key value.
void collectItems(PersonList &list, int field, std::vector<Item> &order)
{
    for (RecordPosition pos = list.GetHeadPosition(); pos;)
        order.push_back(Item{0, &list.GetNext(pos)});
    // The values lie far apart in memory: ask for them a few records ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size())
            __builtin_prefetch(order[i + kAhead].record->Value(field).data());
        order[i].lead = CollationLeadKey(order[i].record->Value(field));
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
        std::vector<Item> order;
        order.reserve(static_cast<size_t>(list.GetRecordCount()));
        collectItems(list, keys[0].fieldIndex, order);
        std::sort(order.begin(), order.end(), ItemOrder(keys, used));

        // Relink: the detached records are the same objects as the items'.
        std::vector<std::unique_ptr<Person>> detached = list.DetachAllRecords();
        for (auto &owned : detached)
            (void)owned.release();
        for (const Item &item : order)
            list.AppendRecord(std::unique_ptr<Person>(item.record));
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
