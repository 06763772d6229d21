/*
 * Ties commands of the main frame to handlers from outside the framework, handing each what it
 * needs from the application object.
 */
#include "app/frameFeatures.h"

#include "app/CMainFrame.h"
#include "app/CTavirApp.h"
#include "dialogs/aboutCommand.h"
#include "media/cdPlayerCommands.h"
#include "platform/mci.h"
#include "resources/commandIds.h"

namespace tavir {

void AttachFrameFeatures(CMainFrame &frame, CTavirApp &app)
{
    // One line per feature folder: each attaches its own commands.
    AttachAboutCommand(frame, &frame, app.windowsVersion);
    // The routine is dereferenced, so the application must hold one by now.
    AttachCdPlayerCommand(frame, &frame, *app.MultimediaRoutine(), SteadyMciClock());
}

void AttachSettingsCommand(CMainFrame &frame, std::function<bool(QWidget *parent)> runDialog)
{
    // The handler keeps a reference to the frame, so it must not run after the frame is gone.
    frame.AttachCommand(cmd::Settings, [&frame, runDialog = std::move(runDialog)] {
        if (runDialog(&frame))
            frame.RefreshViews();
    });
}

}  // namespace tavir
