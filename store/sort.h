#pragma once
// Sorting a database in place by up to three keys. Only the order of the records
// changes: values, marks, the marked count, change times and row heights stay.
// Values compare with lstrcmp (platform/collate.h).
//
// The keys in use are the leading ones that name a field of the list: a key takes
// part only when every key before it does. A key repeating an earlier key's field
// changes nothing.
#include "store/PersonList.h"
#include "store/SortKey.h"

namespace tavir {

// Sorts the list's records by keys, relinking them without copying. Records equal
// under every key end up in no defined order. When the first key takes no part,
// returns true and changes nothing. When the working memory cannot be obtained,
// the order stays as it was, all three keys become not used and ascending, and
// the result is false.
bool SortRecords(PersonList &list, SortKeys &keys);

// < 0 when a sorts before b under keys, 0 when they are equal under every key in
// use, > 0 otherwise. fieldCount is the list's field count (it decides which keys
// take part). The deciding key's direction applies: an empty value comes first
// ascending and last descending.
int CompareRecords(const Person &a, const Person &b, const SortKeys &keys, int fieldCount);

// How many leading keys take part for a list of fieldCount fields (0 to 3).
int UsedSortKeys(const SortKeys &keys, int fieldCount);

// Makes the next SortRecords fail as if its working memory could not be
// obtained. For tests only.
void FailNextSortAllocationForTesting();

}  // namespace tavir
