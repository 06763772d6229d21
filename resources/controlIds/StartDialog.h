#pragma once
// Control ids of the start dialog. Its buttons' ids are also the dialog's results.
#include "resources/commandIds.h"

namespace tavir::ctl::start {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Welcome = 1037;
inline constexpr int Hint = 1038;
inline constexpr int New = 1063;
inline constexpr int Open = 1064;
inline constexpr int Help = static_cast<int>(cmd::Help);
}  // namespace tavir::ctl::start
