/*
 * Connects a database window to table printing, with the view itself carrying out both commands.
 */
#include "print/printCommands.h"

#include <memory>

#include "print/CTablePrint.h"
#include "resources/commandIds.h"
#include "views/CTavirView.h"

namespace tavir {

void AttachPrintCommands(CTavirView &view)
{
    view.SetPrintHooks(std::make_unique<CTablePrint>(view));
    // Both handlers hold view by reference, so it must outlive them.
    view.AttachCommand(cmd::FilePrint, [&view] { view.OnFilePrint(); });
    view.AttachCommand(cmd::FilePrintPreview, [&view] { view.OnFilePrintPreview(); });
}

}  // namespace tavir
