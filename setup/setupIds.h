#pragma once
// Dialog and control numbers of the installer's windows. Every control carries
// its number as the dynamic property "controlId".
namespace setup::ids {

// dialogs
inline constexpr int AboutDialog = 2;
inline constexpr int GroupDialog = 103;
inline constexpr int OverwriteDialog = 104;
inline constexpr int ReadyDialog = 106;
inline constexpr int SetupDialog = 510;
inline constexpr int CopyProgressDialog = 511;

// controls
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int DirectoryLabel = 202;
inline constexpr int DiskSpaceText = 203;
inline constexpr int ProgressBar = 1000;
inline constexpr int GroupList = 1002;
inline constexpr int OldVersion = 1003;
inline constexpr int OldDate = 1004;
inline constexpr int NewVersion = 1005;
inline constexpr int NewDate = 1006;
inline constexpr int InstalledName = 1007;
inline constexpr int AboutButton = 1008;
inline constexpr int Text1 = 1009;  // welcome, source path, ready message, about text
inline constexpr int Text2 = 1010;  // introduction, destination path, about text
inline constexpr int DirectoryEdit = 1011;
inline constexpr int ReadyIcon = 1012;

}  // namespace setup::ids
