#pragma once
// Controls of the dial dialog (dialog 133, "Nummer wählen").
#include "resources/commandIds.h"

namespace tavir::ctl::dial {
inline constexpr int Hint = 1084;         // the text asking to connect modem and telephone
inline constexpr int NumberLabel = 1085;  // "Zu wählende &Telefonnnummer:"
inline constexpr int NumberEdit = 1100;   // the number to dial
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = static_cast<int>(cmd::Help);
}  // namespace tavir::ctl::dial
