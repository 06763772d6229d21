#pragma once
// Controls of the dialing window (dialog 134, "Wählen"), shown while the modem dials.
#include "resources/commandIds.h"

namespace tavir::ctl::dialing {
inline constexpr int Label = 1084;   // "Es wird die folgende Nummer gewählt:"
inline constexpr int Number = 1037;  // the dialled text, centred
inline constexpr int Cancel = 2;
inline constexpr int Help = static_cast<int>(cmd::Help);
}  // namespace tavir::ctl::dialing
