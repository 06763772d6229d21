#include "store/sort.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/collate.h"

namespace tavir {
namespace {

bool failNextAllocation = false;

// One record of a running sort with its key values already in the collator's
// form: text[k] is the k-th key's value, units off[k] to off[k] + len[k] of the pool.
struct Entry {
    Person *record;
    uint32_t off[SortKeyCount];
    uint16_t len[SortKeyCount];
};

class EntryOrder {
public:
    EntryOrder(const std::u16string &pool, const SortKeys &keys, int used)
        : pool_(pool.data()), keys_(keys), used_(used)
    {
    }
    int compare(const Entry &a, const Entry &b) const
    {
        int r = 0, k = 0;
        for (; k < used_; ++k) {
            r = CollateUtf16({pool_ + a.off[k], a.len[k]}, {pool_ + b.off[k], b.len[k]});
            if (r != 0)
                break;
        }
        if (r == 0)
            return 0;
        return keys_[k].descending ? -r : r;
    }
    bool operator()(const Entry &a, const Entry &b) const { return compare(a, b) < 0; }

private:
    const char16_t *pool_;
    const SortKeys &keys_;
    int used_;
};

}  // namespace

int UsedSortKeys(const SortKeys &keys, int fieldCount)
{
    int used = 0;
    while (used < SortKeyCount && keys[used].field >= 0 && keys[used].field < fieldCount)
        ++used;
    return used;
}

int CompareRecords(const Person &a, const Person &b, const SortKeys &keys, int fieldCount)
{
    const int used = UsedSortKeys(keys, fieldCount);
    for (int k = 0; k < used; ++k) {
        int r = lstrcmp(a.Value(keys[k].field), b.Value(keys[k].field));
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
        // Working memory first: references to the records and their key values
        // converted once, so that the comparisons do not convert again.
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(list.GetRecordCount()));
        size_t units = 0;
        for (RecordPosition pos = list.GetHeadPosition(); pos;) {
            const Person &p = list.GetNext(pos);
            for (int k = 0; k < used; ++k)
                units += p.Value(keys[k].field).size();
        }
        std::u16string pool;
        pool.reserve(units);
        for (RecordPosition pos = list.GetHeadPosition(); pos;) {
            Entry e{&list.GetNext(pos), {}, {}};
            for (int k = 0; k < used; ++k) {
                std::string_view v = e.record->Value(keys[k].field);
                e.off[k] = static_cast<uint32_t>(pool.size());
                e.len[k] = static_cast<uint16_t>(v.size());
                AppendCollationText(v, pool);
            }
            entries.push_back(e);
        }
        std::sort(entries.begin(), entries.end(), EntryOrder(pool, keys, used));

        // Relink: the detached records are the same objects as the entries'.
        std::vector<std::unique_ptr<Person>> detached = list.DetachAllRecords();
        for (auto &owned : detached)
            (void)owned.release();
        for (const Entry &e : entries)
            list.AppendRecord(std::unique_ptr<Person>(e.record));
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
