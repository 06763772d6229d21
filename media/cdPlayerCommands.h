#pragma once
// The CD panel's command (Ctrl+Shift+C, and button 1075 of the settings dialog):
// it opens the panel, or brings the open panel to the front with the keyboard
// focus, so that there is never more than one.
class QWidget;

namespace tavir {

class CCmdTarget;
class Mci;
class MciClock;

// Adds the command to target (the main frame), always enabled. The panel belongs
// to owner; mci and clock outlive target.
void AttachCdPlayerCommand(CCmdTarget &target, QWidget *owner, Mci &mci, MciClock &clock);

}  // namespace tavir
