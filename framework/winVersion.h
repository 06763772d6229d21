#pragma once
// The version of the windowing platform the program reports to itself: low byte
// major, high byte minor (3.10). Dialogs put the stock font on more of their
// controls from version 3.95 on.

namespace tavir {

inline unsigned GetVersion()
{
    return 3u | (10u << 8);
}

}  // namespace tavir
