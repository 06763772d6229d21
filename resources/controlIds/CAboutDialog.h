/*
 * Numbers the controls of one dialog so that code can address them by name; the values must stay
 * distinct within the dialog.
 */
#pragma once
// The controls of the About box (dialog 100).
namespace tavir::ctl::about {

inline constexpr int ProgramName = 1078;
inline constexpr int Picture = 1008;
inline constexpr int BuildDate = 1045;
inline constexpr int MemoryLabel = 1040;
inline constexpr int Memory = 101;
inline constexpr int CoprocessorLabel = 1041;
inline constexpr int Coprocessor = 106;
inline constexpr int DiskLabel = 1042;
inline constexpr int Disk = 107;
inline constexpr int VersionLabel = 1043;
inline constexpr int Version = 108;
inline constexpr int ModeLabel = 1044;
inline constexpr int Mode = 109;
// The value of the Windows standard id IDOK.
inline constexpr int Ok = 1;

}  // namespace tavir::ctl::about
