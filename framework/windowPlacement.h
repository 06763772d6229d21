#pragma once
// Windows that open over the main window right after it was shown (the title
// picture, a message box about the file on the command line) must be placed over
// it as it finally stands: a window manager places a new top-level window only
// once it is mapped, so its geometry before that is not where it will be.
class QWidget;

namespace tavir {

// Processes events until window (a top-level widget) is shown on the screen and
// painted, at most maxMs milliseconds; a hidden or minimised window is not waited
// for. Returns whether it is exposed.
bool WaitUntilOnScreen(QWidget *window, int maxMs = 2000);

// Paints at once whatever of window is waiting to be painted, and nothing when
// all of it is painted already (the window system's update of a window, which
// does not ask for a new paint of it).
void UpdateWindow(QWidget *window);

// Moves w so that its frame is centred over owner's frame.
void CentreOver(QWidget *w, const QWidget *owner);

}  // namespace tavir
