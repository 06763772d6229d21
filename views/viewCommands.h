#pragma once
// Command ids of the database window (menu 3, context menu 135 and the
// accelerator table), as the menus and the toolbar send them.

namespace tavir::viewcmd {

inline constexpr int FirstRecord = 32786;
inline constexpr int PreviousRecord = 32787;
inline constexpr int NextRecord = 32788;
inline constexpr int LastRecord = 32789;
inline constexpr int LineUp = 32792;
inline constexpr int LineDown = 32793;
inline constexpr int PageUp = 32798;
inline constexpr int PageDown = 32799;
inline constexpr int Enter = 32801;
inline constexpr int KeypadPlus = 32805;
inline constexpr int SwitchView = 32802;
inline constexpr int InsertRecord = 32774;
inline constexpr int DeleteRecord = 32772;
inline constexpr int DeleteMarked = 32773;
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
inline constexpr int MarkAll = 32776;
inline constexpr int UnmarkAll = 32777;
inline constexpr int Dial = 32803;
inline constexpr int InsertFromFile = 32783;
inline constexpr int Search = 32778;
inline constexpr int Replace = 32782;
inline constexpr int GoTo = 32781;
inline constexpr int Print = 57607;
inline constexpr int PrintPreview = 57608;
inline constexpr int Save = 57603;

}  // namespace tavir::viewcmd
