/*
 * Names the control ids of one dialog, listed by group rather than by number, so a new id has to
 * be checked against the whole list. The namespace keeps names such as Ok apart from those of
 * other dialogs.
 */
#pragma once
// The controls of the settings dialog (dialog 120).
namespace tavir::ctl::settings {

inline constexpr int ViewGroup = 1084;
inline constexpr int FormView = 1051;
inline constexpr int ListView = 1052;
inline constexpr int SdfGroup = 1085;
inline constexpr int FieldDelimiterLabel = 1091;
inline constexpr int FieldDelimiter = 1100;
inline constexpr int DataDelimiterLabel = 1092;
inline constexpr int DataDelimiter = 1101;
inline constexpr int FontGroup = 1086;
inline constexpr int GridFontButton = 1034;
inline constexpr int FormFontButton = 1035;
inline constexpr int StartGroup = 1087;
inline constexpr int ThreeD = 1047;
inline constexpr int ShowTitle = 1048;
inline constexpr int StartWindow = 1060;
inline constexpr int ModemGroup = 1088;
inline constexpr int ComPortLabel = 1090;
inline constexpr int ComPort = 1102;
inline constexpr int DialPrefixLabel = 1089;
inline constexpr int DialPrefix = 1103;
inline constexpr int ToneDial = 1049;
inline constexpr int Ok = 1;
// Ok and Cancel have the values of the Windows standard ids IDOK and IDCANCEL.
inline constexpr int Cancel = 2;
// The same number as the command cmd::Help.
inline constexpr int Help = 57669;
inline constexpr int CdButton = 1075;
inline constexpr int ProgramIcon = 1082;

}  // namespace tavir::ctl::settings
