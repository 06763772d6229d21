/*
 * Numbers the controls of two dialogs, each set in its own namespace because the sets overlap:
 * 1084 is the footer in one and a label in the other, and 1085 is used twice as well. A lookup by
 * id therefore has to start from the right dialog.
 */
#pragma once
// Control ids of the page-setup dialog (128) and its field choice (605).

namespace tavir::ctl {

namespace pageLayout {
inline constexpr int FieldsGroup = 1096;
inline constexpr int FieldsLabel = 1071;
inline constexpr int FieldsButton = 1074;
inline constexpr int FontGroup = 1095;
inline constexpr int FontLabel = 1072;
inline constexpr int FontButton = 1073;
inline constexpr int LinesGroup = 1094;
inline constexpr int LineStyle = 1046;
inline constexpr int MarginsGroup = 1085;
inline constexpr int TopLabel = 1086;
inline constexpr int BottomLabel = 1087;
inline constexpr int LeftLabel = 1088;
inline constexpr int RightLabel = 1089;
// The four margin ids run in the order of their labels, each 14 above its label, as with 1086 and
// 1100 for the top.
inline constexpr int Top = 1100;
inline constexpr int Bottom = 1101;
inline constexpr int Left = 1102;
inline constexpr int Right = 1103;
inline constexpr int OptionsGroup = 1090;
inline constexpr int PrintFieldNames = 1047;
inline constexpr int NumberRecords = 1048;
inline constexpr int FitColumnWidths = 1049;
inline constexpr int HeaderLabel = 1091;
inline constexpr int FooterLabel = 1092;
inline constexpr int Header = 1083;
inline constexpr int Footer = 1084;
inline constexpr int AlignmentGroup = 1093;
// The alignment ids have a gap (1051, 1052, 1055), so an id can't be computed as AlignLeft plus an
// index.
inline constexpr int AlignLeft = 1051;
inline constexpr int AlignCenter = 1052;
inline constexpr int AlignRight = 1055;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = 57669;
}  // namespace pageLayout

namespace printFields {
inline constexpr int AvailableLabel = 1084;
inline constexpr int Available = 500;
inline constexpr int Add = 507;
inline constexpr int Remove = 508;
inline constexpr int AddAll = 505;
inline constexpr int PrintedLabel = 1085;
inline constexpr int Printed = 501;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = 57669;
}  // namespace printFields

}  // namespace tavir::ctl
