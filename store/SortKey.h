#pragma once
// One key of a sort: a field and a direction. A document holds three, in order of
// precedence; a new document has all three on field 0, ascending.
#include <array>
#include <cstdint>

namespace tavir {

inline constexpr int16_t SortKeyNotUsed = -1;  // SortKey::fieldIndex of a key that takes no part

struct SortKey {
    int16_t fieldIndex = 0;   // 0-based field index, or SortKeyNotUsed
    bool descending = false;  // false: ascending
    bool operator==(const SortKey &) const = default;
};

inline constexpr int SortKeyCount = 3;
using SortKeys = std::array<SortKey, SortKeyCount>;

}  // namespace tavir
