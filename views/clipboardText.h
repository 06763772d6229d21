#pragma once
// Whether the system clipboard holds text, asked of the clipboard only after it
// has changed. The paste command's enable rule runs at every idle step; on X11 each
// question is a round trip to the clipboard's owner whose reply wakes the event
// loop again, so asking every time would keep the program busy while it is idle.

namespace tavir {

bool ClipboardHasText();

}  // namespace tavir
