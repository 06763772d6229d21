#pragma once
// Controls of the CD panel (dialog 132).
namespace tavir::ctl::cdPlayer {

inline constexpr int Play = 103;      // "&PLAY", the default button
inline constexpr int Pause = 104;     // "P&AUSE"
inline constexpr int Stop = 105;      // "&STOP"
inline constexpr int Previous = 206;  // "&BKWD"
inline constexpr int Next = 207;      // "&FRWD"
inline constexpr int Eject = 3;       // "&EJECT"
inline constexpr int Off = 2;         // "&OFF" (also Esc)
inline constexpr int Display = 109;   // the display in a black frame
// The title "Orbalo-CD! - Version 1.0" and the two icons (114, the CD at the
// top right, and 2, the program's icon at the top left) have no control id.

}  // namespace tavir::ctl::cdPlayer
