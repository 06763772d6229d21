#pragma once
// The search (F3), replace (F4), go-to (Ctrl+G) and sort (F5) commands of the
// database windows, enabled while the database holds at least two records.
namespace tavir {

class CTavirView;

// Adds search, replace and go-to to view, and the sort command to its document.
void AttachSearchCommands(CTavirView &view);

}  // namespace tavir
