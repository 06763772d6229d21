#include "formats/CTavirDoc.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/atomicFile.h"
#include "formats/byteio.h"
#include "formats/dbase.h"
#include "formats/fileErrors.h"
#include "formats/mergeData.h"
#include "formats/nativeFile.h"
#include "formats/sdf.h"
#include "formats/updateHints.h"
#include "resources/strings/stringTable.h"
#include "store/sort.h"

namespace tavir {
namespace {

// Closes a descriptor when it goes out of scope.
struct FdGuard {
    int fd;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

PathType TypeOfPath(const std::string &path)
{
    if (path.size() < 3)
        return PathType::Native;
    const char *ext = path.c_str() + path.size() - 3;
    if (strcasecmp(ext, "dbf") == 0)
        return PathType::Dbase;
    if (strcasecmp(ext, "sdf") == 0)
        return PathType::Sdf;
    if (strcasecmp(ext, "txt") == 0)
        return PathType::MergeData;
    return PathType::Native;
}

CTavirDoc::CTavirDoc() : database(std::make_unique<PersonList>()) {}

CTavirDoc::~CTavirDoc()
{
    DeleteContents();
}

std::unique_ptr<PersonList> CTavirDoc::ReplaceDatabase(std::unique_ptr<PersonList> fresh)
{
    std::swap(database, fresh);
    return fresh;
}

bool CTavirDoc::OnNewDocument()
{
    return true;
}

void CTavirDoc::DeleteContents()
{
    database->DeleteAllRecords();
}

void CTavirDoc::report(unsigned stringId, const std::string &text, MessageIcon icon)
{
    lastError_ = text;
    if (deferReports_) {
        pendingReport_ = stringId;
        pendingIcon_ = icon;
    } else if (Ui()) {
        Ui()->ShowMessage(stringId, text, icon);
    }
}

void CTavirDoc::reportNoMemory()
{
    report(ids::NoMemoryForFunction, std::string(LoadString(ids::NoMemoryForFunction)), MessageIcon::None);
}

CTavirDoc::WaitScope::WaitScope(CTavirDoc &d) : doc(d)
{
    doc.deferReports_ = true;
    if (doc.Ui())
        doc.Ui()->BeginWaitCursor();
}

CTavirDoc::WaitScope::~WaitScope()
{
    if (doc.Ui())
        doc.Ui()->EndWaitCursor();
    doc.deferReports_ = false;
    // A failure found under the wait cursor is shown once the cursor is back.
    if (doc.pendingReport_ != 0 && doc.Ui())
        doc.Ui()->ShowMessage(doc.pendingReport_, doc.lastError_, doc.pendingIcon_);
    doc.pendingReport_ = 0;
    doc.pendingIcon_ = MessageIcon::Exclamation;
}

bool CTavirDoc::readNativeOrVersion1(int fd, const std::string &path)
{
    ByteReader in(fd);
    int fileError = 0;
    switch (ReadNative(in, *database, printSettings, &fileError)) {
    case NativeRead::ReadOk: return true;
    case NativeRead::ReadFailed: report(ids::OpenFailed, std::string(LoadString(ids::OpenFailed))); return false;
    case NativeRead::NotNative: break;
    }
    Version1Result r = ReadVersion1(in, *database, printSettings);
    if (r.kind == Version1Result::Ok) {
        fileFormat = FormatVersion1;
        return true;
    }
    if (r.kind == Version1Result::FileError)
        report(FileErrorStringId(r.error, FileOp::Open), FileErrorMessage(r.error, FileOp::Open, path));
    else
        report(ids::UnexpectedFormat, std::string(LoadString(ids::UnexpectedFormat)));
    return false;
}

OemCodePage CTavirDoc::GetOemCodePage() const
{
    return oemOverride_ ? *oemOverride_ : OemCodePageSetting();
}

bool CTavirDoc::readByType(int fd, PathType type, const std::string &path)
{
    bool ok = false;
    switch (type) {
    case PathType::Dbase: {
        ByteReader in(fd);
        ok = ReadDbase(in, *database, GetOemCodePage());
        break;
    }
    case PathType::Sdf: {
        const SdfDelimiters d = sdfOverride_ ? *sdfOverride_ : SdfDelimiterSettings();
        database->SetDelimiters(d.field, d.data);
        ok = ReadSdf(fd, *database, GetOemCodePage());
        break;
    }
    case PathType::Native:
    case PathType::MergeData:
        // Reported by the native readers themselves.
        return readNativeOrVersion1(fd, path);
    }
    if (!ok)
        report(ids::ReadError, std::string(LoadString(ids::ReadError)));
    return ok;
}

bool CTavirDoc::OnOpenDocument(const std::string &path)
{
    lastError_.clear();
    FdGuard file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = file.fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : errno;
        report(FileErrorStringId(err, FileOp::Open), FileErrorMessage(err, FileOp::Open, path));
        return false;
    }
    bool ok;
    {
        WaitScope wait(*this);
        try {
            ok = readByType(file.fd, TypeOfPath(path), path);
        } catch (const std::bad_alloc &) {
            ok = false;
            report(ids::OpenFailed, std::string(LoadString(ids::OpenFailed)));
        }
        if (!ok)
            database = std::make_unique<PersonList>();  // nothing half-read remains
    }
    if (!ok)
        return false;
    SetModifiedFlag(false);
    SetPathName(path);
    return true;
}

bool CTavirDoc::writeByType(int fd, PathType type, int nativeFormat, int *err)
{
    ByteWriter out(fd);
    bool ok = false;
    switch (type) {
    case PathType::Dbase: ok = WriteDbase(out, *database, GetOemCodePage()); break;
    case PathType::Sdf: ok = WriteSdf(out, *database, GetOemCodePage()); break;
    case PathType::MergeData: ok = WriteMergeData(out, *database); break;
    case PathType::Native:
        fileFormat = nativeFormat;
        ok = nativeFormat == FormatVersion1 ? WriteVersion1(out, *database, printSettings)
                                            : WriteNative(out, *database, printSettings);
        break;
    }
    ok = ok && out.flush();
    *err = out.error();
    return ok;
}

bool CTavirDoc::SaveByType(const std::string &path, int filterIndex)
{
    lastError_.clear();
    const int nativeFormat = filterIndex != 0 ? filterIndex : fileFormat;
    const PathType type = TypeOfPath(path);
    AtomicFile file;
    int err = 0;
    if (!file.Create(path, &err)) {
        report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
        return false;
    }
    enum { Written, WriterFailed, CommitFailed } outcome;
    {
        WaitScope wait(*this);
        bool written;
        try {
            written = writeByType(file.fd(), type, nativeFormat, &err);
        } catch (const std::bad_alloc &) {
            written = false;
            err = 0;
        }
        if (!written)
            outcome = WriterFailed;
        else if (!file.Commit(&err))
            outcome = CommitFailed;
        else
            outcome = Written;
        // A failed save leaves the previous file as it was and no temporary file.
        if (outcome != Written)
            file.Abort();
    }
    const bool renames = type == PathType::Dbase || type == PathType::MergeData;
    if (outcome != Written) {
        if (renames)  // fields renamed before the failure keep their new names
            UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
        const bool archive = type == PathType::Native && nativeFormat == FormatVersion1;
        if (outcome == CommitFailed || archive)
            report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
        else
            report(ids::SaveFailed, std::string(LoadString(ids::SaveFailed)));
        return false;
    }
    SetModifiedFlag(false);
    UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    return true;
}

bool CTavirDoc::OnSaveDocument(const std::string &path)
{
    return SaveByType(path, 0);
}

// --- edit operations ------------------------------------------------------------

void CTavirDoc::announce(DocumentObserver *sender, long lHint, long hint)
{
    SetModifiedFlag();
    UpdateAllViews(sender, lHint, hint);
}

EditResult CTavirDoc::SetValue(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at, std::string_view text)
{
    if (!pos || at.field < 1 || at.field > database->GetFieldCount())
        return {};
    Person &record = database->GetAt(pos);
    if (at.field > record.GetValueCount() || record.Value(at.field - 1) == text)
        return {};
    record.SetValue(at.field - 1, text);
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

EditResult CTavirDoc::ToggleMark(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at)
{
    if (!pos)
        return {};
    database->ToggleMark(pos);
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

AddResult CTavirDoc::InsertRecord(DocumentObserver *sender, RecordPosition before, const PlaceCurrent &place)
{
    const AddResult added = NewRecordBefore(*database, before);
    if (!added.pos)
        return added;
    SetModifiedFlag();
    if (place)
        place(added.pos);
    UpdateAllViews(sender, 0, HINT_RECORDS_ADDED_REMOVED);
    return added;
}

AddResult CTavirDoc::AppendRecord(DocumentObserver *sender, const PlaceCurrent &place)
{
    return InsertRecord(sender, {}, place);
}

RecordPosition CTavirDoc::DeleteRecord(DocumentObserver *sender, RecordPosition pos, const PlaceCurrent &place)
{
    if (!pos)
        return {};
    const RecordPosition next = DeleteRecordAt(*database, pos);
    SetModifiedFlag();
    if (place)
        place(next);
    UpdateAllViews(sender, 0, HINT_RECORDS_ADDED_REMOVED);
    return next;
}

EditResult CTavirDoc::DeleteMarkedRecords()
{
    const int before = database->GetRecordCount();
    tavir::DeleteMarkedRecords(*database);
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return {static_cast<unsigned>(before - database->GetRecordCount())};
}

AddResult CTavirDoc::PasteRecord(std::string_view text, RecordPosition before, const PlaceCurrent &place)
{
    const AddResult added = RecordFromClipboardText(*database, text, before);
    if (!added.pos)
        return added;
    SetModifiedFlag();
    if (place)
        place(added.pos);
    UpdateAllViews(nullptr, 0, HINT_RECORDS_ADDED_REMOVED);
    return added;
}

EditResult CTavirDoc::MergeRecords(const PersonList &source, RecordPosition after)
{
    const int inserted = MergeFrom(*database, source, after);
    if (inserted > 0)
        announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return {static_cast<unsigned>(inserted)};
}

void CTavirDoc::SetRecordLines(RecordPosition pos, int lines)
{
    if (!pos)
        return;
    database->SetRecordLines(pos, lines);
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::SetColumnWidth(int fieldIndex, int width)
{
    if (fieldIndex < 0 || fieldIndex >= database->GetFieldCount())
        return;
    database->SetColumnWidth(fieldIndex, width);
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::FieldsChanged()
{
    if (database->GetFieldCount() == 0)
        database->DeleteAllRecords();
    announce(nullptr, 0, HINT_FIELDS_CHANGED);
}

// A change that ran out of memory may have changed some records before: the
// views are told either way.
EditResult CTavirDoc::ReplaceAll(const SearchCriterion &criterion)
{
    EditResult result;
    try {
        result.changed = tavir::ReplaceAll(*database, criterion);
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    if (result.changed > 0 || result.outOfMemory)
        announce(nullptr, 0, HINT_REFRESH);
    if (result.outOfMemory)
        reportNoMemory();
    return result;
}

EditResult CTavirDoc::ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion)
{
    if (!pos)
        return {};
    EditResult result;
    try {
        result.changed = tavir::ReplaceInRecord(*database, pos, criterion) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    announce(nullptr, 0, HINT_REFRESH);
    if (result.outOfMemory)
        reportNoMemory();
    return result;
}

EditResult CTavirDoc::MarkMatches(const SearchSpec &spec, int combination)
{
    EditResult result;
    try {
        result.changed = tavir::MarkMatches(spec, combination, *database);
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    if (result.changed > 0 || result.outOfMemory)
        announce(nullptr, 0, HINT_REFRESH);
    if (result.outOfMemory)
        reportNoMemory();
    return result;
}

EditResult CTavirDoc::MarkAll()
{
    const int before = database->GetMarkedCount();
    database->MarkAll();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return {static_cast<unsigned>(database->GetMarkedCount() - before)};
}

EditResult CTavirDoc::UnmarkAll()
{
    const int before = database->GetMarkedCount();
    database->UnmarkAll();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return {static_cast<unsigned>(before)};
}

EditResult CTavirDoc::CopyMatchesTo(CTavirDoc &target, const SearchSpec &spec, int combination) const
{
    if (&target == this || target.database->GetRecordCount() != 0)
        return {};
    EditResult result;
    try {
        result.changed = CopyMatches(spec, combination, *target.database, *database);
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    target.announce(nullptr, 0, HINT_REINITIALIZE);
    if (result.outOfMemory)
        target.reportNoMemory();
    return result;
}

EditResult CTavirDoc::Sort()
{
    EditResult result;
    if (database->GetRecordCount() > 0) {
        WaitScope wait(*this);
        if (SortRecords(*database, sortKeys))
            result.changed = static_cast<unsigned>(database->GetRecordCount());
        else {
            result.outOfMemory = true;
            reportNoMemory();
        }
    }
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return result;
}

std::string CTavirDoc::ProposedSaveName() const
{
    if (!GetPathName().empty())
        return GetPathName();
    // The whole title up to the first character that would not do in a plain
    // file name: no cut to eight characters.
    std::string name = GetTitle();
    size_t cut = name.find_first_of(" #%;/\\");
    if (cut != std::string::npos)
        name.resize(cut);
    return name + "." + std::string(LoadString(ids::NativeExtension));
}

bool CTavirDoc::DoSave(const std::optional<std::string> &path)
{
    if (path)
        return SaveByType(*path, 0);
    if (!Ui())
        return false;
    int filterIndex = 1;
    std::optional<std::string> chosen = Ui()->AskSavePath(ProposedSaveName(), filterIndex);
    if (!chosen)
        return false;
    // A failed save leaves nothing behind (the file is written under a temporary
    // name), so there is no file to delete here.
    if (!SaveByType(*chosen, filterIndex))
        return false;
    SetPathName(*chosen);
    return true;
}

bool CTavirDoc::OnFileSave()
{
    const std::string &path = GetPathName();
    int err = 0;
    if (!path.empty() && ::access(path.c_str(), R_OK) == 0 && IsWritableFile(path, &err))
        return DoSave(path);
    return DoSave(std::nullopt);
}

bool CTavirDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const std::string name = GetPathName().empty() ? std::string(LoadString(ids::Untitled)) : GetPathName();
    const std::string text = FormatString1(ids::AskSaveChanges, name);
    Answer a = Ui() ? Ui()->AskYesNoCancel(ids::AskSaveChanges, text) : Answer::Cancel;
    if (a == Answer::Cancel)
        return false;
    if (a == Answer::Yes)
        return DoSave(GetPathName().empty() ? std::nullopt : std::optional<std::string>(GetPathName()));
    return true;
}

}  // namespace tavir
