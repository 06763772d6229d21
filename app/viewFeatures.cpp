#include "app/viewFeatures.h"

#include "print/printCommands.h"
#include "views/CTavirView.h"

namespace tavir {

void AttachViewFeatures(CTavirView &view)
{
    // One line per feature folder: each attaches its own commands.
    AttachPrintCommands(view);
}

}  // namespace tavir
