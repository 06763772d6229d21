#pragma once
// The program's string table: one text per number, exactly as the program shows it.
#include <string>
#include <string_view>

namespace tavir {

// The text of string id in UTF-8; empty when the table has no such string.
std::string_view LoadString(unsigned id);
// The same text as Windows-1252 bytes, for texts that go into files or the store.
std::string LoadStringAnsi(unsigned id);
// String id with every "%1" replaced by arg (UTF-8).
std::string FormatString1(unsigned id, std::string_view arg);

// String numbers by name.
namespace ids {
inline constexpr unsigned AppName = 2;
inline constexpr unsigned Dialled = 6;
inline constexpr unsigned OpenFilter = 303;
inline constexpr unsigned ReadError = 304;
inline constexpr unsigned DateFormat = 307;
inline constexpr unsigned SaveAsFilter = 309;
inline constexpr unsigned NoFurtherEntry = 312;
inline constexpr unsigned OutOfMemory = 314;
inline constexpr unsigned DbaseExtension = 315;
inline constexpr unsigned NoMemoryForFunction = 316;
inline constexpr unsigned RecordStatus = 317;
inline constexpr unsigned Version1Banner = 318;
inline constexpr unsigned DuplicateFieldName = 319;
inline constexpr unsigned NativeExtension = 320;
inline constexpr unsigned RecordNumberOutOfRange = 322;
inline constexpr unsigned MarkLabel = 323;
inline constexpr unsigned AskDeleteField = 324;
inline constexpr unsigned ReplacedCount = 325;
inline constexpr unsigned MergeExtension = 326;
inline constexpr unsigned InsertFromTitle = 327;
inline constexpr unsigned ReplacedOne = 328;
inline constexpr unsigned MarkedCount = 329;
inline constexpr unsigned AskDeleteMarked = 330;
inline constexpr unsigned SdfExtension = 331;
inline constexpr unsigned SwitchToList = 333;
inline constexpr unsigned InsertedCount = 335;
inline constexpr unsigned SwitchToForm = 336;
inline constexpr unsigned WindowTooSmall = 337;
inline constexpr unsigned MarkedOne = 338;
inline constexpr unsigned AskDeleteRecord = 339;
inline constexpr unsigned CopiedCount = 340;
inline constexpr unsigned CopiedOne = 341;
inline constexpr unsigned DatabaseFull = 345;
// Captions drawn into the start dialog's picture buttons.
inline constexpr unsigned StartNewCaption = 380;
inline constexpr unsigned StartOpenCaption = 381;
inline constexpr unsigned StartCancelCaption = 382;
inline constexpr unsigned StartHelpCaption = 383;
inline constexpr unsigned NoDiskSpace = 1008;
inline constexpr unsigned DiskFree = 1009;
inline constexpr unsigned NoCoprocessor = 1010;
inline constexpr unsigned Coprocessor = 1011;
inline constexpr unsigned MemoryFree = 1012;
inline constexpr unsigned Versions = 1015;
inline constexpr unsigned IdleMessage = 57345;
inline constexpr unsigned HelpModeMessage = 57346;
inline constexpr unsigned CapsIndicator = 59137;
inline constexpr unsigned NumIndicator = 59138;
inline constexpr unsigned OpenTitle = 61440;
inline constexpr unsigned SaveAsTitle = 61441;
inline constexpr unsigned Untitled = 61443;
inline constexpr unsigned OpenFailed = 61697;
inline constexpr unsigned SaveFailed = 61698;
inline constexpr unsigned AskSaveChanges = 61699;
inline constexpr unsigned ParseInt = 61712;
inline constexpr unsigned ParseIntRange = 61714;
inline constexpr unsigned ParseStringSize = 61716;
inline constexpr unsigned UnexpectedFormat = 61728;
inline constexpr unsigned FileNotFound = 61729;
inline constexpr unsigned DiskFull = 61730;
inline constexpr unsigned OpenAccessDenied = 61731;
inline constexpr unsigned SaveAccessDenied = 61732;
inline constexpr unsigned OpenIoError = 61733;
inline constexpr unsigned SaveIoError = 61734;
// The status-line prompts of undo and redo with the step's name (%1).
inline constexpr unsigned UndoStepPrompt = 62001;
inline constexpr unsigned RedoStepPrompt = 62002;
// After opening UTF-8 text: how many characters Windows-1252 cannot hold (%1).
inline constexpr unsigned CharactersReplaced = 62003;
// The file type of UTF-8 delimited text, added at the end of the file dialogs' filters.
inline constexpr unsigned Utf8TextFileType = 62004;
// What a screen reader reads for the list's row-number column and a marked record.
inline constexpr unsigned NumberColumnHeader = 62101;
inline constexpr unsigned MarkedRecord = 62102;
}  // namespace ids

}  // namespace tavir
