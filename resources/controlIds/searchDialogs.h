#pragma once
// Control ids of the search, replace, sort and go-to dialogs (their dialog
// numbers are in resources/commandIds.h).
// Each control carries its id as the dynamic property "controlId".

// Buttons that several of these dialogs share.
namespace tavir::ctl {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = 57669;
// "Suchen" / "Weitersuchen", "&Ersetzen", "&Alle markieren" / "&Alle ersetzen".
inline constexpr int FindButton = 520;
inline constexpr int ReplaceButton = 521;
inline constexpr int AllButton = 522;
}  // namespace tavir::ctl

// "Datensatz suchen" (607).
namespace tavir::ctl::search {
inline constexpr int Group1 = 1084;
inline constexpr int FieldLabel1 = 1085;
inline constexpr int Field1 = 1046;
inline constexpr int TextLabel1 = 1086;
inline constexpr int Text1 = 1056;
inline constexpr int WholeWord1 = 1057;
inline constexpr int BeginsWith1 = 1068;
inline constexpr int MatchCase1 = 1058;
inline constexpr int Negative1 = 1059;
inline constexpr int CombineGroup = 1087;
inline constexpr int CombineNone = 1051;
inline constexpr int CombineAnd = 1052;
inline constexpr int CombineOr = 1055;
inline constexpr int Group2 = 1070;
inline constexpr int FieldLabel2 = 1040;
inline constexpr int Field2 = 1054;
inline constexpr int TextLabel2 = 1041;
inline constexpr int Text2 = 1047;
inline constexpr int WholeWord2 = 1003;
inline constexpr int BeginsWith2 = 1069;
inline constexpr int MatchCase2 = 1004;
inline constexpr int Negative2 = 1005;
inline constexpr int NewDatabase = 1061;
}  // namespace tavir::ctl::search

// "Ersetzen" (608).
namespace tavir::ctl::replace {
inline constexpr int FieldLabel = 1084;
inline constexpr int FieldList = 500;
inline constexpr int TextLabel = 1085;
inline constexpr int Text = 1046;
inline constexpr int ReplacementLabel = 1086;
inline constexpr int Replacement = 1056;
inline constexpr int WholeWord = 1057;
inline constexpr int BeginsWith = 1068;
inline constexpr int MatchCase = 1058;
inline constexpr int Negative = 1059;
}  // namespace tavir::ctl::replace

// "Sortieren" (610): per key its group box, list and the two direction buttons.
namespace tavir::ctl::sort {
inline constexpr int Group[3] = {1084, 1085, 1086};
inline constexpr int List[3] = {500, 501, 502};
inline constexpr int Ascending[3] = {1055, 1059, 1058};
inline constexpr int Descending[3] = {1057, 1056, 1060};
}  // namespace tavir::ctl::sort

// "Gehe zu" (609).
namespace tavir::ctl::go {
inline constexpr int Label = 1084;
inline constexpr int Number = 1100;
}  // namespace tavir::ctl::go
