#pragma once
// Control ids of the dialog that defines a database's fields.
#include "resources/commandIds.h"

namespace tavir::ctl::fields {
inline constexpr int Group = -1;
inline constexpr int Ok = 1;
inline constexpr int FieldList = 500;
inline constexpr int Delete = 508;
inline constexpr int Rename = 510;
inline constexpr int InsertAfter = 511;
inline constexpr int NameLabel = 1084;
inline constexpr int NameBox = 1100;
inline constexpr int Help = static_cast<int>(cmd::Help);
}  // namespace tavir::ctl::fields
