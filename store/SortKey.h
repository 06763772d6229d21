#pragma once
// One key of a sort: a field and a direction.

namespace tavir {

struct SortKey {
    int field = 0;          // 0-based field index
    bool descending = false;
    bool operator==(const SortKey &) const = default;
};

inline constexpr int SortKeyCount = 3;

}  // namespace tavir
