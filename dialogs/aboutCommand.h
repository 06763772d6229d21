#pragma once
// The About command (57664, the Info button): the About box on this machine's
// facts, modal to owner.
class QWidget;

namespace tavir {

class CCmdTarget;

// Adds the command to target (the main frame), always enabled. The box is modal
// to owner while owner exists.
void AttachAboutCommand(CCmdTarget &target, QWidget *owner, unsigned windowsVersion);

}  // namespace tavir
