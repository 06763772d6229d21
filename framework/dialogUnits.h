#pragma once
// The dialog base units: the average character width and the character height of
// the application's font, as the windowing system measures them for dialog layout.
#include <QSize>

namespace tavir {

// width = average width of the letters A-Z and a-z (rounded), height = line height.
QSize GetDialogBaseUnits();
// Tests fix the units; an empty size returns to the measured ones.
void SetDialogBaseUnitsForTest(QSize units);

}  // namespace tavir
