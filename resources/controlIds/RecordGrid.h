#pragma once
// Control ids of the list view's child windows.

namespace tavir::ctl::grid {
inline constexpr int CellEditor = 100;
}  // namespace tavir::ctl::grid
