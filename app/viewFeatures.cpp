#include "app/viewFeatures.h"

#include "views/CTavirView.h"

namespace tavir {

void AttachViewFeatures(CTavirView &view)
{
    // One line per feature folder: each attaches its own commands.
    (void)view;
}

}  // namespace tavir
