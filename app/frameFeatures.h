#pragma once
// The commands that feature folders and the program add to the main frame. The
// frame lies in framework/, below them, so it cannot call them; the program
// attaches them to it here when it starts.
#include <functional>

class QWidget;

namespace tavir {

class CMainFrame;
class CTavirApp;

// Attaches every feature's frame commands to frame. Call once, after LoadFrame.
void AttachFrameFeatures(CMainFrame &frame, CTavirApp &app);

// The settings command: runDialog shows the settings dialog and is true when it
// closed with OK; then every registered view hears that the settings changed.
void AttachSettingsCommand(CMainFrame &frame, std::function<bool(QWidget *parent)> runDialog);

}  // namespace tavir
