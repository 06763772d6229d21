#pragma once
// One open database file: the database, its page-setup values, its sort keys and
// the choice of native format. Opening and saving choose the file type by the
// path's extension ("dbf", "sdf", "txt"), else by the file's signature when
// reading and by the save dialog's filter when writing. Every failure is reported
// through the document's DocumentUi (when set) and kept in LastError().
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "formats/CDocument.h"
#include "formats/PrintSettings.h"
#include "formats/editHistory.h"
#include "formats/editSteps.h"
#include "formats/textEncoding.h"
#include "formats/settings.h"
#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "store/PersonList.h"
#include "store/SortKey.h"
#include "store/recordOps.h"
#include "store/search.h"

namespace tavir {

class ByteWriter;

enum class PathType { Native, Dbase, Sdf, MergeData };

// The last three characters of path, without regard to case ("csv" is
// delimited text like "sdf").
PathType TypeOfPath(const std::string &path);
// Whether path names a ".csv" file (delimited text written as UTF-8).
bool IsCsvPath(const std::string &path);

inline constexpr int FormatCurrent = 1;
// What an edit operation of the document did.
class AtomicFile;

struct EditResult {
    unsigned changed = 0;      // records (or values) changed, marked, copied or visited
    bool outOfMemory = false;  // stopped for want of memory; message 316 was reported
};

// Called by an operation that adds or removes a record once the store has
// changed and before any view hears of it: the window that asked for the change
// moves its current record to the given position first.
using PlaceCurrent = std::function<void(RecordPosition)>;

inline constexpr int FormatVersion1 = 2;

class CTavirDoc : public CDocument {
public:
    CTavirDoc();
    ~CTavirDoc() override;

    PersonList &Database() { return *database; }
    const PersonList &Database() const { return *database; }
    // Replaces the database (insert from file reads into a fresh one); returns the old one.
    std::unique_ptr<PersonList> ReplaceDatabase(std::unique_ptr<PersonList> fresh);

    bool OnNewDocument();
    // Reads path into the (empty) database. On failure the database is empty,
    // fields included, and the message has been reported.
    bool OnOpenDocument(const std::string &path);
    // Saves under path in the type its extension and fileFormat choose.
    bool OnSaveDocument(const std::string &path);
    // The save command: under the document's path when that file may be read and
    // written, else through the Save As dialog.
    bool OnFileSave();
    bool OnFileSaveAs() { return DoSave(std::nullopt); }
    // With a path: SaveByType(path, 0). Without: asks for a name first.
    bool DoSave(const std::optional<std::string> &path);
    // filterIndex 0: the native format is fileFormat; 1 current, 2 version 1.
    bool SaveByType(const std::string &path, int filterIndex);
    // True when closing may go on (asks to save a modified document).
    bool SaveModified();
    // Deletes all records; fields, print settings and sort keys stay.
    void DeleteContents();

    // Edit operations: every change to the database goes through one of these.
    // Each changes the store, sets the modified flag (unless noted) and announces
    // the change once with its update hint. sender is the window that made the
    // change; where noted it does not hear the announcement, because it has
    // brought itself up to date already.

    // Stores text (trailing blanks cut, change time now) as the value of field
    // at.field (1-based) of the record at pos, when it differs from the value
    // stored (case counts). HINT_RECORD_CHANGED with at, to all but sender.
    EditResult SetValue(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at, std::string_view text);
    // Inverts the mark of the record at pos (the marked count follows, the change
    // time stays). HINT_RECORD_CHANGED with at, to all but sender.
    EditResult ToggleMark(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at);
    // A new empty record before pos (appended without one); refused at MaxRecords.
    // place gets the new record, then HINT_RECORDS_ADDED_REMOVED to all but sender.
    AddResult InsertRecord(DocumentObserver *sender, RecordPosition before, const PlaceCurrent &place = {});
    AddResult AppendRecord(DocumentObserver *sender, const PlaceCurrent &place = {});
    // Removes the record at pos; place gets the record that becomes current (the
    // next, else the previous, else none). HINT_RECORDS_ADDED_REMOVED to all but
    // sender. Returns that position.
    RecordPosition DeleteRecord(DocumentObserver *sender, RecordPosition pos, const PlaceCurrent &place = {},
                                EditKind kind = EditKind::DeleteRecord);
    // Removes every marked record. HINT_RECORDS_REPLACED to all. changed: the
    // count removed.
    EditResult DeleteMarkedRecords();
    // A record from clipboard text (one line per field) before pos, appended
    // without one; nothing without fields, refused at MaxRecords. place gets the
    // new record, then HINT_RECORDS_ADDED_REMOVED to all.
    AddResult PasteRecord(std::string_view text, RecordPosition before, const PlaceCurrent &place = {});
    // Inserts the records of source after pos (appended without one), fields
    // matched by label. When any was inserted: modified, HINT_RECORDS_REPLACED to
    // all. changed: the count inserted.
    EditResult MergeRecords(const PersonList &source, RecordPosition after);
    // The row height (1 to 3 lines) of the record at pos, the width of field index
    // (0-based). HINT_SIZES_CHANGED to all.
    void SetRecordLines(RecordPosition pos, int lines);
    void SetColumnWidth(int fieldIndex, int width);
    // The page setup's print settings, when they differ from those held; no window
    // shows them, so nothing is announced.
    void SetPrintSettings(const PrintSettings &settings);
    // The fields were defined anew: a database left without fields loses its
    // records too. HINT_FIELDS_CHANGED to all.
    void FieldsChanged();
    // Replaces the criterion's text in every matching record. When any matched:
    // modified, HINT_REFRESH to all. changed: the records visited.
    EditResult ReplaceAll(const SearchCriterion &criterion);
    // Replaces the criterion's text in the record at pos; modified and
    // HINT_REFRESH to all in any case. changed: 1 when the value changed.
    EditResult ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion);
    // Marks every record the search reaches. When any was newly marked: modified,
    // HINT_REFRESH to all. changed: the count newly marked.
    EditResult MarkMatches(const SearchSpec &spec, int combination);
    // Mark or unmark every record; HINT_REFRESH to all. The modified flag stays
    // as it was. changed: the records whose mark changed.
    EditResult MarkAll();
    EditResult UnmarkAll();
    // Copies every record the search reaches (with the field names) into target,
    // an empty document other than this one; target becomes modified and its
    // views get HINT_REINITIALIZE. This document does not change. changed: the
    // count copied.
    EditResult CopyMatchesTo(CTavirDoc &target, const SearchSpec &spec, int combination) const;
    // Sorts the records by sortKeys (under the wait cursor, when there are any).
    // Without the working memory the order stays, the keys are reset and message
    // 316 is reported (outOfMemory). Modified and HINT_RECORDS_REPLACED to all in
    // every case. changed: the records sorted.
    EditResult Sort();

    // Undo and redo. Every edit operation above leaves a step in History();
    // opening, a new document and a replaced database clear it, and a save marks
    // the state saved. Undo and Redo announce the change to every view and set
    // the modified flag to whether the state then differs from the saved one.
    EditHistory &History() { return history_; }
    const EditHistory &History() const { return history_; }
    void Undo();
    void Redo();
    // The window's visit to a field ended: the next value typed is a new step.
    void EndTyping() { history_.CloseTyping(); }
    // Call before the field definitions are changed in place (the fields dialog);
    // FieldsChanged then leaves one step for the whole change.
    void BeginFieldsChange();

    // The name the Save As dialog proposes.
    std::string ProposedSaveName() const;
    // The last failure's message (UTF-8), empty after a success.
    const std::string &LastError() const { return lastError_; }

    // The settings file the document takes its reading settings from (the
    // program's, held in memory); without one, TAVIR.INI is read at each open and
    // save. The file must outlive the document.
    void SetSettingsFile(SettingsFile *file) { settingsFile_ = file; }
    // The OEM code page of dBASE and SDF files: the one set here, else the setting.
    void SetOemCodePage(OemCodePage cp) { oemOverride_ = cp; }
    OemCodePage GetOemCodePage() const;
    // The delimiters for reading SDF files: the ones set here, else the settings
    // (a missing key is written with its default).
    void SetSdfDelimiters(SdfDelimiters d) { sdfOverride_ = d; }
    // Reading and writing delimited text in this encoding whatever the file's
    // content or name (without it: read as IsUtf8Text says, write ".csv" as UTF-8
    // and ".sdf" in the encoding the document was read in).
    void SetTextEncoding(TextEncoding e) { encodingOverride_ = e; }
    // How the delimited text this document came from was read (Oem otherwise).
    TextEncoding textEncoding = TextEncoding::Oem;
    // After an open of UTF-8 text: how many characters became '?' because
    // Windows-1252 cannot hold them (the user has been told when there were any).
    size_t ReplacedCharacters() const { return replacedCharacters_; }

    PrintSettings printSettings;
    std::array<SortKey, SortKeyCount> sortKeys{};
    int fileFormat = FormatCurrent;

private:
    void report(unsigned stringId, const std::string &text, MessageIcon icon = MessageIcon::Exclamation);
    void reportNoMemory();
    void announce(DocumentObserver *sender, long lHint, long hint);
    bool readNativeOrVersion1(int fd, const std::string &path);
    // The records read ahead for the file open (formats/preRead.h), if any.
    bool takePreRead(const struct stat &file);
    bool readByType(int fd, PathType type, const std::string &path);
    bool writeByType(AtomicFile &file, PathType type, int nativeFormat, int *err);

    void remember(std::unique_ptr<EditStep> step);
    // Adds the step make() builds; without the memory for it the history is
    // forgotten (the change stands, it cannot be undone) and false is returned.
    // (A template, so that nothing is allocated before the guard.)
    template <class Make> bool rememberOrForget(Make &&make);
    void announceAdded(DocumentObserver *sender, EditKind kind, RecordPosition pos, const PlaceCurrent &place);
    void recordMarksOf(EditKind kind, bool marked);
    EditResult runGuarded(const std::function<unsigned()> &work, bool announceAlways = false);
    void forgetHistory() { history_.Clear(IsModified()); }

    std::unique_ptr<PersonList> database;
    std::string lastError_;
    EditHistory history_;
    std::optional<FieldsState> fieldsBefore_;
    // The wait cursor while it is shown; messages reported meanwhile wait for its end.
    struct WaitScope {
        explicit WaitScope(CTavirDoc &d);
        ~WaitScope();
        CTavirDoc &doc;
    };
    bool deferReports_ = false;
    unsigned pendingReport_ = 0;
    MessageIcon pendingIcon_ = MessageIcon::Exclamation;
    std::optional<OemCodePage> oemOverride_;
    std::optional<SdfDelimiters> sdfOverride_;
    SettingsFile *settingsFile_ = nullptr;
    std::optional<TextEncoding> encodingOverride_;
    size_t replacedCharacters_ = 0;
    std::string savePath_;  // the path being saved, for the encoding of delimited text
    bool readDelimitedText(int fd, const std::string &path);
    bool writeDelimitedText(ByteWriter &out);
};

}  // namespace tavir
