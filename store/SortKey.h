#pragma once
// One key of a sort: a field and a direction. A document holds three, in order of
// precedence; a new document has all three on field 0, ascending.
#include <array>

namespace tavir {

inline constexpr int SortKeyNotUsed = -1;  // SortKey::field of a key that takes no part

struct SortKey {
    int field = 0;          // 0-based field index, or SortKeyNotUsed
    bool descending = false;
    bool operator==(const SortKey &) const = default;
};

inline constexpr int SortKeyCount = 3;
using SortKeys = std::array<SortKey, SortKeyCount>;

}  // namespace tavir
