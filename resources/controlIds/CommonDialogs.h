#pragma once
// The program's file, font and print dialogs: their template numbers (the help
// topic of each is HelpResourceBase + its number) and the ids of their controls.

namespace tavir::ctl::common {
inline constexpr unsigned OpenDialog = 28676;
inline constexpr unsigned SaveDialog = 28677;
inline constexpr unsigned FontDialog = 28678;
inline constexpr unsigned PrintDialog = 28680;
inline constexpr unsigned PrintSetupDialog = 28681;

inline constexpr int Help = 1038;  // the help button of every common dialog
inline constexpr int FileList = 1120;
inline constexpr int FileTypes = 1136;
inline constexpr int LookIn = 1137;
inline constexpr int FileName = 1152;
}  // namespace tavir::ctl::common
