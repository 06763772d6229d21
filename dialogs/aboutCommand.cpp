/*
 * Opens the About box on command, reading the system facts afresh each time.
 */
#include "dialogs/aboutCommand.h"

#include <QPointer>

#include "dialogs/CAboutDialog.h"
#include "framework/CCmdTarget.h"
#include "platform/systemFacts.h"
#include "resources/commandIds.h"

namespace tavir {

void AttachAboutCommand(CCmdTarget &target, QWidget *owner, unsigned windowsVersion)
{
    // Becomes null when owner is destroyed; the box then opens without a parent.
    QPointer<QWidget> parent(owner);
    target.AttachCommand(cmd::AppAbout, [parent, windowsVersion] {
        CAboutDialog dlg(ReadSystemFacts(), windowsVersion, parent.data());
        dlg.DoModal();
    });
}

}  // namespace tavir
