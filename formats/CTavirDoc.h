#pragma once
// One open database file: the database, its page-setup values, its sort keys and
// the choice of native format. Opening and saving choose the file type by the
// path's extension ("dbf", "sdf", "txt"), else by the file's signature when
// reading and by the save dialog's filter when writing. Every failure is reported
// through the document's DocumentUi (when set) and kept in LastError().
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "formats/CDocument.h"
#include "formats/PrintSettings.h"
#include "formats/settings.h"
#include "platform/codepage.h"
#include "store/PersonList.h"
#include "store/SortKey.h"
#include "store/search.h"

namespace tavir {

enum class PathType { Native, Dbase, Sdf, MergeData };

// The last three characters of path, without regard to case.
PathType TypeOfPath(const std::string &path);

inline constexpr int FormatCurrent = 1;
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

    // Edit operations of the search, replace and sort commands. Each changes the
    // database, sets the modified flag and announces its update hint to every view
    // once (as the comment says, or not when nothing changed).
    // Marks every hit; with newly marked records: modified, HINT_REFRESH. Returns
    // how many were newly marked.
    unsigned MarkMatches(const SearchSpec &spec, int combination);
    // Copies every hit of source into this document's (empty) database; modified
    // and HINT_REINITIALIZE whatever was copied. Returns the number copied.
    unsigned CopyMatches(const SearchSpec &spec, int combination, const PersonList &source);
    // Replaces in every matching record; with one at least: modified, HINT_REFRESH.
    // Returns the number of matching records.
    unsigned ReplaceAll(const SearchCriterion &criterion);
    // Replaces in the record at pos; modified and HINT_REFRESH. Returns whether
    // the value changed.
    bool ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion);
    // Sorts by sortKeys (records only when there are any); modified and
    // HINT_RECORDS_REPLACED. False when the sort's memory could not be obtained.
    bool SortRecords();

    // The name the Save As dialog proposes.
    std::string ProposedSaveName() const;
    // The last failure's message (UTF-8), empty after a success.
    const std::string &LastError() const { return lastError_; }

    // The OEM code page of dBASE and SDF files: the one set here, else the
    // setting (read at each open and save).
    void SetOemCodePage(OemCodePage cp) { oemOverride_ = cp; }
    OemCodePage GetOemCodePage() const;
    // The delimiters for reading SDF files: the ones set here, else the settings.
    void SetSdfDelimiters(SdfDelimiters d) { sdfOverride_ = d; }

    PrintSettings printSettings;
    std::array<SortKey, SortKeyCount> sortKeys{};
    int fileFormat = FormatCurrent;

private:
    void report(unsigned stringId, const std::string &text);
    bool readNativeOrVersion1(int fd, const std::string &path);
    bool readByType(int fd, PathType type, const std::string &path);
    bool writeByType(int fd, PathType type, int nativeFormat, int *err);

    std::unique_ptr<PersonList> database;
    std::string lastError_;
    // The wait cursor while it is shown; messages reported meanwhile wait for its end.
    struct WaitScope {
        explicit WaitScope(CTavirDoc &d);
        ~WaitScope();
        CTavirDoc &doc;
    };
    bool deferReports_ = false;
    unsigned pendingReport_ = 0;
    std::optional<OemCodePage> oemOverride_;
    std::optional<SdfDelimiters> sdfOverride_;
};

}  // namespace tavir
