#pragma once
// The print (57607, Ctrl+P) and preview (57608, F8) commands of a database window.

namespace tavir {

class CTavirView;

// Gives view the table's print hooks and the two commands.
void AttachPrintCommands(CTavirView &view);

}  // namespace tavir
