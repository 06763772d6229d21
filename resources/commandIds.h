#pragma once
// Command ids of menus, toolbar, accelerators and dialogs. A command's status-line
// prompt is the string of the same number.

namespace tavir::cmd {

// Application and file
inline constexpr unsigned FileNew = 57600;
inline constexpr unsigned FileOpen = 57601;
inline constexpr unsigned FileClose = 57602;
inline constexpr unsigned FileSave = 57603;
inline constexpr unsigned FileSaveAs = 57604;
inline constexpr unsigned FilePrintSetup = 57606;
inline constexpr unsigned FilePrint = 57607;
inline constexpr unsigned FilePrintPreview = 57608;
inline constexpr unsigned FileMru1 = 57616;
inline constexpr unsigned FileMru4 = 57619;
inline constexpr unsigned AppAbout = 57664;
inline constexpr unsigned AppExit = 57665;

// Edit
inline constexpr unsigned EditCopy = 57634;
inline constexpr unsigned EditCut = 57635;
inline constexpr unsigned EditPaste = 57637;
inline constexpr unsigned EditSelectAll = 57642;
inline constexpr unsigned EditUndo = 57643;
inline constexpr unsigned EditRedo = 57644;

// Windows
inline constexpr unsigned WindowNew = 57648;
inline constexpr unsigned WindowArrange = 57649;
inline constexpr unsigned WindowCascade = 57650;
inline constexpr unsigned WindowTile = 57651;
// The window list of the "&Fenster" popup: one command per open window.
inline constexpr unsigned WindowFirstChild = 65280;
inline constexpr unsigned WindowLastChild = 65295;

// Help
inline constexpr unsigned HelpIndex = 57666;
inline constexpr unsigned HelpUsing = 57667;
inline constexpr unsigned ContextHelp = 57668;
inline constexpr unsigned Help = 57669;
inline constexpr unsigned HelpSearch = 164;

// Toolbar and status bar (also their window ids)
inline constexpr unsigned ViewToolbar = 59392;
inline constexpr unsigned ViewStatusBar = 59393;

// Start dialog (sent by the idle step once the title picture is gone)
inline constexpr unsigned StartDialog = 110;

// Database window
inline constexpr unsigned DeleteRecord = 32772;
inline constexpr unsigned DeleteMarked = 32773;
inline constexpr unsigned InsertRecord = 32774;
inline constexpr unsigned Sort = 32775;
inline constexpr unsigned MarkAll = 32776;
inline constexpr unsigned UnmarkAll = 32777;
inline constexpr unsigned Search = 32778;
inline constexpr unsigned GoTo = 32781;
inline constexpr unsigned Replace = 32782;
inline constexpr unsigned InsertFromFile = 32783;
inline constexpr unsigned FirstRecord = 32786;
inline constexpr unsigned PreviousRecord = 32787;
inline constexpr unsigned NextRecord = 32788;
inline constexpr unsigned LastRecord = 32789;
inline constexpr unsigned DefineFields = 32791;
inline constexpr unsigned LineUp = 32792;
inline constexpr unsigned LineDown = 32793;
inline constexpr unsigned PageUp = 32798;
inline constexpr unsigned PageDown = 32799;
inline constexpr unsigned EnterKey = 32801;
inline constexpr unsigned SwitchView = 32802;
inline constexpr unsigned Dial = 32803;
inline constexpr unsigned Settings = 32804;
inline constexpr unsigned PlusKey = 32805;
inline constexpr unsigned PageSetup = 32806;
inline constexpr unsigned CdPlayer = 32812;

}  // namespace tavir::cmd

namespace tavir::res {
inline constexpr unsigned MainFrame = 2;      // menu 2, accelerator table 2, toolbar 2
inline constexpr unsigned DatabaseMenu = 3;   // menu 3 of the database windows
inline constexpr unsigned ContextMenu = 135;  // popup 0: the database window's context menu
inline constexpr unsigned TitleDialog = 105;
inline constexpr unsigned StartDialogId = 122;
inline constexpr unsigned CdPlayerDialog = 132;
inline constexpr unsigned DialDialog = 133;
inline constexpr unsigned DialingDialog = 134;
inline constexpr unsigned FieldsDialog = 606;
inline constexpr unsigned FindNextBoxDialog = 117;
inline constexpr unsigned SearchDialog = 607;
inline constexpr unsigned ReplaceDialog = 608;
inline constexpr unsigned GotoDialog = 609;
inline constexpr unsigned SortDialog = 610;
inline constexpr unsigned ReplaceNextBoxDialog = 611;
inline constexpr unsigned AboutDialog = 100;
inline constexpr unsigned SettingsDialog = 120;
inline constexpr unsigned PageLayoutDialog = 128;
inline constexpr unsigned PrintFieldsDialog = 605;
}  // namespace tavir::res
