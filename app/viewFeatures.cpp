#include "app/viewFeatures.h"

#include "app/CTavirApp.h"
#include "dialer/dialerCommands.h"
#include "dialogs/searchCommands.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "print/printCommands.h"
#include "views/CTavirView.h"

namespace tavir {

namespace {

// The dialer's settings as the application holds them.
DialSettings appDialSettings()
{
    const auto *app = qobject_cast<const CTavirApp *>(AfxGetApp());
    if (!app)
        return {};
    const Settings &s = app->settings;
    return {s.comPort, s.toneDial, FromAnsi(s.dialPrefix), app->windowsVersion};
}

}  // namespace

void AttachViewFeatures(CTavirView &view)
{
    // One line per feature folder: each attaches its own commands.
    AttachSearchCommands(view);
    AttachPrintCommands(view);
    AttachDialerCommands(view, appDialSettings);
}

}  // namespace tavir
