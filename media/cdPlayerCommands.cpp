/*
 * Registers one handler that consults cdPanelWindow each time it runs and either raises the panel
 * found there or builds a new one.
 */
#include "media/cdPlayerCommands.h"

#include <QPointer>

#include "framework/CCmdTarget.h"
#include "media/CCdPlayerDialog.h"
#include "resources/commandIds.h"

namespace tavir {

void AttachCdPlayerCommand(CCmdTarget &target, QWidget *owner, Mci &mci, MciClock &clock)
{
    // The handler can outlive owner; the QPointer is then null and the panel is made without a
    // parent.
    QPointer<QWidget> parent(owner);
    target.AttachCommand(cmd::CdPlayer, [parent, &mci, &clock] {
        if (CCdPlayerDialog *open = cdPanelWindow.data()) {
            open->raise();
            open->activateWindow();
            open->setFocus(Qt::OtherFocusReason);
            return;
        }
        auto *panel = new CCdPlayerDialog(mci, clock, parent.data());
        if (!panel->Create())
            delete panel;
    });
}

}  // namespace tavir
