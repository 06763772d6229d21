/*
 * Connects a database window to the dial dialog. The command's handler commits pending edits,
 * reads the current field and runs the dialog modally, asking for the settings anew on each call.
 */
#include "dialer/dialerCommands.h"

#include "dialer/CDialDialog.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "views/CRecordForm.h"
#include "views/CTavirView.h"

namespace tavir {

QString NumberToDial(CTavirView &view)
{
    view.OnUpdate(&view, 0, HINT_COMMIT_EDIT);
    if (!view.currentPosition() || view.currentField() <= 0)
        return {};
    if (CRecordForm *form = view.form())
        form->commitFocusedEdit();
    const PersonList &db = view.GetDocument()->Database();
    // The view counts fields from 1 and the store from 0, so field 3 is read at index 2. Position
    // and range are tested again because the commits above may have changed them.
    const int field = view.currentField() - 1;
    if (!view.currentPosition() || field < 0 || field >= db.GetFieldCount())
        return {};
    return FromAnsi(std::string(db.GetAt(view.currentPosition()).Value(field)));
}

void AttachDialerCommands(CTavirView &view, DialSettingsSource settings, SerialPort *port)
{
    CTavirView *target = &view;
    view.AttachCommand(
        cmd::Dial,
        [target, settings, port] {
            // The dialog outlives nothing of the window: the window may be closed while the modem dials.
            CDialDialog dialog(NumberToDial(*target), settings ? settings() : DialSettings{}, port, AfxGetMainWnd());
            dialog.DoModal();
        },
        [](CCmdUI &ui) { ui.Enable(); });
}

}  // namespace tavir
