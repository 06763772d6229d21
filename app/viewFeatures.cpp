#include "app/viewFeatures.h"

#include "dialogs/searchCommands.h"
#include "views/CTavirView.h"

namespace tavir {

void AttachViewFeatures(CTavirView &view)
{
    // One line per feature folder: each attaches its own commands.
    AttachSearchCommands(view);
}

}  // namespace tavir
