#include "app/viewFeatures.h"

#include "app/CTavirApp.h"
#include "dialer/dialerCommands.h"
#include "dialogs/searchCommands.h"
#include "framework/CWinApp.h"
#include "views/CTavirView.h"

namespace tavir {

namespace {

// The dialer's settings as the application holds them.
DialSettings appDialSettings()
{
    const auto *app = qobject_cast<const CTavirApp *>(AfxGetApp());
    if (!app)
        return {};
    return {app->comPort, app->toneDial, app->dialPrefix, app->windowsVersion};
}

}  // namespace

void AttachViewFeatures(CTavirView &view)
{
    // One line per feature folder: each attaches its own commands.
    AttachSearchCommands(view);
    AttachDialerCommands(view, appDialSettings);
}

}  // namespace tavir
