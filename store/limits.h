#pragma once
// Limits of a database. Every layer checks against these names.

namespace tavir {

inline constexpr int MaxFields = 32;           // fields per database
inline constexpr int MaxRecords = 6000;        // records per database
inline constexpr int MaxValueLength = 255;     // bytes in one value or one field name
inline constexpr int DefaultColumnWidth = 18;  // list-view column width of a new field, in characters
inline constexpr int ReservedFieldSlots = 33;  // reserved per-field data entries held in memory
inline constexpr int ReservedFieldBytes = 8;   // bytes of one reserved entry

}  // namespace tavir
