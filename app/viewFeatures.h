#pragma once
// The commands that feature folders (dialogs/, print/, dialer/, media/) add to every
// database window. The folders lie above views/, so views/ cannot call them; the
// program attaches them to each new window here instead.

namespace tavir {

class CTavirView;

// Attaches every feature's commands and enable rules to view. Call once per view,
// right after it is made and before it is shown.
void AttachViewFeatures(CTavirView &view);

}  // namespace tavir
