#pragma once
// Menus as tables: a popup opens with Popup and closes with End; items carry their
// command id and their text, the accelerator after a tab ("&Neu...\tStrg+N").

namespace tavir {

struct MenuItemDef {
    enum Kind { Item, Separator, Popup, End };
    Kind kind;
    unsigned id;
    const char *text;  // UTF-8
};

// One accelerator: a key sequence in Qt's portable text form ("Ctrl+N") and its command.
struct AcceleratorDef {
    const char *keys;
    unsigned id;
};

}  // namespace tavir
