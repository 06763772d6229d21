#include "formats/CTavirDoc.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <strings.h>
#include <sys/mman.h>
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
#include "platform/codepage.h"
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

// Whether a field of source has the label of a field of dest (compared as the
// merge compares them), so that a merge inserts its records.
bool sharesALabel(const PersonList &dest, const PersonList &source)
{
    for (int i = 0; i < source.GetFieldCount() && i < MaxFields; ++i)
        for (int j = 0; j < dest.GetFieldCount(); ++j)
            if (AnsiUpperCopy(source.GetFieldLabel(i)) == AnsiUpperCopy(dest.GetFieldLabel(j)))
                return true;
    return false;
}

// One field's values and change times of every record, in list order: the state
// a replace is compared with afterwards, so that its step keeps only what changed.
struct FieldSnapshot {
    int field = -1;
    std::vector<std::string> values;
    std::vector<int32_t> times;
};

FieldSnapshot SnapshotField(const PersonList &db, int field)
{
    FieldSnapshot s;
    if (field < 0 || field >= db.GetFieldCount())
        return s;
    s.field = field;
    s.values.reserve(size_t(db.GetRecordCount()));
    s.times.reserve(size_t(db.GetRecordCount()));
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        s.values.emplace_back(p.Value(field));
        s.times.push_back(p.GetChangeTime());
    }
    return s;
}

std::vector<ValueChange> ChangesSince(const PersonList &db, const FieldSnapshot &s)
{
    std::vector<ValueChange> changes;
    if (s.field < 0)
        return changes;
    size_t i = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos && i < s.values.size(); ++i) {
        const RecordPosition here = pos;
        const Person &p = db.GetNext(pos);
        if (p.Value(s.field) != s.values[i] || p.GetChangeTime() != s.times[i])
            changes.push_back({here, s.field, s.values[i], p.GetValue(s.field), s.times[i], p.GetChangeTime()});
    }
    return changes;
}

std::vector<bool> MarksOf(const PersonList &db)
{
    std::vector<bool> marks;
    marks.reserve(size_t(db.GetRecordCount()));
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        marks.push_back(db.GetNext(pos).IsMarked());
    return marks;
}

std::vector<RecordPosition> MarksChangedSince(const PersonList &db, const std::vector<bool> &marks)
{
    std::vector<RecordPosition> changed;
    size_t i = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos && i < marks.size(); ++i) {
        const RecordPosition here = pos;
        if (db.GetNext(pos).IsMarked() != marks[i])
            changed.push_back(here);
    }
    return changed;
}

// Decides the encoding of a regular file from offset start on by mapping it:
// no copy of its bytes. False when it cannot be mapped (then it is read).
bool MappedIsUtf8(int fd, off_t start, bool *utf8)
{
    struct stat st {};
    if (start != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED)
        return false;
    ::madvise(p, size_t(st.st_size), MADV_SEQUENTIAL);
    *utf8 = IsUtf8Text(std::string_view(static_cast<const char *>(p), size_t(st.st_size)));
    ::munmap(p, size_t(st.st_size));
    return true;
}

}  // namespace

PathType TypeOfPath(const std::string &path)
{
    if (path.size() < 3)
        return PathType::Native;
    const char *ext = path.c_str() + path.size() - 3;
    if (strcasecmp(ext, "dbf") == 0)
        return PathType::Dbase;
    if (strcasecmp(ext, "sdf") == 0 || strcasecmp(ext, "csv") == 0)
        return PathType::Sdf;
    if (strcasecmp(ext, "txt") == 0)
        return PathType::MergeData;
    return PathType::Native;
}

bool IsCsvPath(const std::string &path)
{
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".csv") == 0;
}

CTavirDoc::CTavirDoc() : database(std::make_unique<PersonList>()) {}

CTavirDoc::~CTavirDoc()
{
    DeleteContents();
}

std::unique_ptr<PersonList> CTavirDoc::ReplaceDatabase(std::unique_ptr<PersonList> fresh)
{
    std::swap(database, fresh);
    forgetHistory();
    return fresh;
}

bool CTavirDoc::OnNewDocument()
{
    history_.Clear(false);
    return true;
}

void CTavirDoc::DeleteContents()
{
    database->DeleteAllRecords();
    history_.Clear(false);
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
    if (oemOverride_)
        return *oemOverride_;
    return settingsFile_ ? settingsFile_->OemPage() : OemCodePageSetting();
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
        const SdfDelimiters d = sdfOverride_    ? *sdfOverride_
                                : settingsFile_ ? settingsFile_->SdfDelimitersWritingDefaults()
                                                : SdfDelimiterSettings();
        database->SetDelimiters(d.field, d.data);
        ok = readDelimitedText(fd, path);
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
    // Without blocking, so that a FIFO without a writer cannot stop the program
    // in open(); anything but a regular file (a FIFO, a device that never ends,
    // a directory) is refused before a byte is read.
    FdGuard file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int err = file.fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : errno;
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
    history_.Clear(false);
    if (!ok)
        return false;
    SetModifiedFlag(false);
    SetPathName(path);
    if (replacedCharacters_ > 0 && Ui())
        Ui()->ShowMessage(ids::CharactersReplaced,
                          FormatString1(ids::CharactersReplaced, std::to_string(replacedCharacters_)),
                          MessageIcon::Information);
    return true;
}

// Delimited text is read whole: its encoding is decided from all of it. UTF-8 is
// converted to Windows-1252 first and then read without an OEM code page. A
// ".csv" file keeps the empty values that other programs write unquoted.
bool CTavirDoc::readDelimitedText(int fd, const std::string &path)
{
    replacedCharacters_ = 0;
    const OemCodePage oem = GetOemCodePage();
    // The encoding is decided from the whole file in one pass of pieces; the
    // reading then starts again at the beginning (a regular file: the open
    // refused every other kind).
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    bool utf8 = encodingOverride_ == TextEncoding::Utf8;
    int err = 0;
    if (!encodingOverride_ && !MappedIsUtf8(fd, start, &utf8) &&
        (start < 0 || !IsUtf8File(fd, &utf8, &err) || ::lseek(fd, start, SEEK_SET) != start))
        return false;
    textEncoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Oem;
    const SdfDialect dialect = IsCsvPath(path) ? SdfDialect::Csv : SdfDialect::Sdf;
    if (!utf8)
        return ReadSdf(fd, *database, oem, nullptr, dialect);
    // UTF-8 is converted to Windows-1252 in memory and read from there.
    constexpr size_t kLargest = size_t(1) << 30;  // far beyond what 6000 records can fill
    std::string bytes;
    if (!ReadAllFrom(fd, bytes, kLargest, &err))
        return false;
    bytes = Utf8TextToAnsi(bytes, &replacedCharacters_);
    FdGuard text{MemoryFileOf(bytes)};
    if (text.fd < 0)
        return false;
    std::string().swap(bytes);
    return ReadSdf(text.fd, *database, OemCodePage::Ansi, nullptr, dialect);
}

bool CTavirDoc::writeDelimitedText(ByteWriter &out)
{
    const TextEncoding enc = encodingOverride_      ? *encodingOverride_
                             : IsCsvPath(savePath_) ? TextEncoding::Utf8
                                                    : textEncoding;
    if (enc == TextEncoding::Oem)
        return WriteSdf(out, *database, GetOemCodePage());
    // The layout is written in Windows-1252 to memory, then converted as a whole.
    FdGuard mem{::memfd_create("tavir-text", MFD_CLOEXEC)};
    if (mem.fd < 0)
        return false;
    {
        ByteWriter ansi(mem.fd);
        if (!WriteSdf(ansi, *database, OemCodePage::Ansi) || !ansi.flush())
            return false;
    }
    std::string text;
    int err = 0;
    if (::lseek(mem.fd, 0, SEEK_SET) != 0 || !ReadAllFrom(mem.fd, text, size_t(1) << 30, &err))
        return false;
    const std::string utf8 = AnsiToUtf8(text);
    out.write(utf8.data(), utf8.size());
    return true;
}

bool CTavirDoc::writeByType(AtomicFile &file, PathType type, int nativeFormat, int *err)
{
    ByteWriter out(file.fd(), &file);
    bool ok = false;
    switch (type) {
    case PathType::Dbase: ok = WriteDbase(out, *database, GetOemCodePage()); break;
    case PathType::Sdf: ok = writeDelimitedText(out); break;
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
    savePath_ = path;
    AtomicFile file;
    int err = 0;
    if (!file.Create(path, &err)) {
        report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
        return false;
    }
    enum { Written, WriterFailed, CommitFailed } outcome;
    const bool inPlace = file.InPlace();
    {
        WaitScope wait(*this);
        bool written;
        try {
            written = writeByType(file, type, nativeFormat, &err);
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
        // A file written in place had its old content put back: the disk's own
        // error tells the user why the save did not happen.
        if (outcome == CommitFailed || archive || (inPlace && err != 0))
            report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
        else
            report(ids::SaveFailed, std::string(LoadString(ids::SaveFailed)));
        return false;
    }
    SetModifiedFlag(false);
    history_.MarkClean();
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
    ValueChange change;
    try {
        change = {pos, at.field - 1, record.GetValue(at.field - 1), {}, record.GetChangeTime(), 0};
        record.SetValue(at.field - 1, text);
    } catch (const std::bad_alloc &) {
        // The value keeps its old text.
        reportNoMemory();
        return {0, true};
    }
    try {
        change.newValue = record.GetValue(at.field - 1);
        change.newTime = record.GetChangeTime();
        remember(MakeValueStep(EditKind::Typing, {std::move(change)}, sender));
    } catch (const std::bad_alloc &) {
        forgetHistory();  // the value is set, but there is no room to undo it
        reportNoMemory();
    }
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

EditResult CTavirDoc::ToggleMark(DocumentObserver *sender, RecordPosition pos, RecordFieldHint at)
{
    if (!pos)
        return {};
    database->ToggleMark(pos);
    remember(MakeMarkStep(EditKind::Mark, {pos}));
    announce(sender, at.Pack(), HINT_RECORD_CHANGED);
    return {1};
}

AddResult CTavirDoc::InsertRecord(DocumentObserver *sender, RecordPosition before, const PlaceCurrent &place)
{
    AddResult added;
    try {
        added = NewRecordBefore(*database, before);
    } catch (const std::bad_alloc &) {
        reportNoMemory();  // the store is as it was
        return {};
    }
    if (!added.pos)
        return added;
    try {
        remember(MakeAddedStep(EditKind::InsertRecord, *database, {added.pos}));
    } catch (const std::bad_alloc &) {
        forgetHistory();  // the record is there, but there is no room to undo it
        reportNoMemory();
    }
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

RecordPosition CTavirDoc::DeleteRecord(DocumentObserver *sender, RecordPosition pos, const PlaceCurrent &place,
                                       EditKind kind)
{
    if (!pos)
        return {};
    // The record that becomes current: the next, else the previous one.
    RecordPosition next = pos;
    database->GetNext(next);
    if (!next) {
        next = pos;
        database->GetPrev(next);
    }
    remember(MakeRemovedStep(kind, DetachRecords(*database, {pos})));
    SetModifiedFlag();
    if (place)
        place(next);
    UpdateAllViews(sender, 0, HINT_RECORDS_ADDED_REMOVED);
    return next;
}

EditResult CTavirDoc::DeleteMarkedRecords()
{
    std::vector<RecordPosition> marked;
    marked.reserve(size_t(database->GetMarkedCount()));
    for (RecordPosition pos = database->GetHeadPosition(); pos;) {
        const RecordPosition here = pos;
        if (database->GetNext(pos).IsMarked())
            marked.push_back(here);
    }
    remember(MakeRemovedStep(EditKind::DeleteMarked, DetachRecords(*database, marked)));
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return {static_cast<unsigned>(marked.size())};
}

AddResult CTavirDoc::PasteRecord(std::string_view text, RecordPosition before, const PlaceCurrent &place)
{
    AddResult added;
    const int count = database->GetRecordCount();
    try {
        added = RecordFromClipboardText(*database, text, before);
    } catch (const std::bad_alloc &) {
        // A record may have been added with part of its values: the views start
        // afresh from the store as it is.
        if (database->GetRecordCount() != count)
            announce(nullptr, 0, HINT_RECORDS_REPLACED);
        reportNoMemory();
        return {};
    }
    if (!added.pos)
        return added;
    try {
        remember(MakeAddedStep(EditKind::Paste, *database, {added.pos}));
    } catch (const std::bad_alloc &) {
        forgetHistory();  // the record is there, but there is no room to undo it
        reportNoMemory();
    }
    SetModifiedFlag();
    if (place)
        place(added.pos);
    UpdateAllViews(nullptr, 0, HINT_RECORDS_ADDED_REMOVED);
    return added;
}

EditResult CTavirDoc::MergeRecords(const PersonList &source, RecordPosition after)
{
    // The records come in one after another behind anchor (the old last record
    // when there is no position), up to the record that followed it.
    const RecordPosition anchor = after ? after : database->GetTailPosition();
    RecordPosition stop = anchor;
    if (stop)
        database->GetNext(stop);
    const int count = database->GetRecordCount();
    int inserted = 0;
    bool outOfMemory = false;
    try {
        inserted = MergeFrom(*database, source, after);
        // The merge stops early, without a word, where a record finds no memory.
        outOfMemory = inserted < source.GetRecordCount() && database->GetRecordCount() < MaxRecords &&
                      (inserted > 0 || sharesALabel(*database, source));
    } catch (const std::bad_alloc &) {
        inserted = database->GetRecordCount() - count;
        outOfMemory = true;
    }
    if (inserted > 0) {
        try {
            std::vector<RecordPosition> added;
            RecordPosition pos = anchor;
            if (pos)
                database->GetNext(pos);
            else
                pos = database->GetHeadPosition();
            for (; pos && pos != stop; database->GetNext(pos))
                added.push_back(pos);
            if (int(added.size()) == inserted)
                remember(MakeAddedStep(EditKind::Merge, *database, std::move(added)));
            else
                forgetHistory();
        } catch (const std::bad_alloc &) {
            forgetHistory();
            outOfMemory = true;
        }
        announce(nullptr, 0, HINT_RECORDS_REPLACED);
    }
    if (outOfMemory)
        reportNoMemory();
    return {static_cast<unsigned>(inserted), outOfMemory};
}

void CTavirDoc::SetRecordLines(RecordPosition pos, int lines)
{
    if (!pos)
        return;
    const int old = database->GetAt(pos).GetRowLines();
    database->SetRecordLines(pos, lines);
    if (old != lines)
        remember(MakeLinesStep(pos, old, lines));
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::SetColumnWidth(int fieldIndex, int width)
{
    if (fieldIndex < 0 || fieldIndex >= database->GetFieldCount())
        return;
    const int old = database->GetColumnWidth(fieldIndex);
    database->SetColumnWidth(fieldIndex, width);
    if (old != database->GetColumnWidth(fieldIndex))
        remember(MakeWidthStep(fieldIndex, old, database->GetColumnWidth(fieldIndex)));
    announce(nullptr, 0, HINT_SIZES_CHANGED);
}

void CTavirDoc::SetPrintSettings(const PrintSettings &settings)
{
    if (settings == printSettings)
        return;
    history_.CloseTyping();
    remember(MakePrintSettingsStep(printSettings, settings));
    printSettings = settings;
    SetModifiedFlag();
}

void CTavirDoc::BeginFieldsChange()
{
    history_.CloseTyping();
    fieldsBefore_ = CaptureFields(*database, true);
}

void CTavirDoc::FieldsChanged()
{
    if (database->GetFieldCount() == 0)
        database->DeleteAllRecords();
    std::optional<FieldsState> before = std::move(fieldsBefore_);
    fieldsBefore_.reset();
    if (!before || before->values.size() != size_t(database->GetRecordCount())) {
        // Records went with the last field (or the change was not announced
        // beforehand): the steps before it name records that are gone.
        announce(nullptr, 0, HINT_FIELDS_CHANGED);
        forgetHistory();
        return;
    }
    FieldsState after = CaptureFields(*database, true);
    if (after.values == before->values) {
        after.values.clear();
        before->values.clear();
    }
    if (after.names != before->names || after.widths != before->widths || !after.values.empty())
        remember(MakeFieldsStep(std::move(*before), std::move(after)));
    announce(nullptr, 0, HINT_FIELDS_CHANGED);
}

// A change that ran out of memory may have changed some records before: the
// views are told either way, and the history is forgotten (what changed before
// the failure has no step to take it back).
EditResult CTavirDoc::runGuarded(const std::function<unsigned()> &work, bool announceAlways)
{
    EditResult result;
    try {
        result.changed = work();
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
        forgetHistory();
    }
    if (announceAlways || result.changed > 0 || result.outOfMemory)
        announce(nullptr, 0, HINT_REFRESH);
    if (result.outOfMemory)
        reportNoMemory();
    return result;
}

EditResult CTavirDoc::ReplaceAll(const SearchCriterion &criterion)
{
    return runGuarded([&] {
        const FieldSnapshot before = SnapshotField(*database, criterion.fieldIndex);
        const unsigned visited = tavir::ReplaceAll(*database, criterion);
        if (std::vector<ValueChange> changes = ChangesSince(*database, before); !changes.empty())
            remember(MakeValueStep(EditKind::ReplaceAll, std::move(changes)));
        return visited;
    });
}

EditResult CTavirDoc::ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion)
{
    if (!pos)
        return {};
    return runGuarded(
        [&]() -> unsigned {
            const int field = criterion.fieldIndex;
            const bool known = field >= 0 && field < database->GetFieldCount();
            const Person &p = database->GetAt(pos);
            ValueChange change{pos, field, known ? p.GetValue(field) : std::string(), {}, p.GetChangeTime(), 0};
            const bool replaced = tavir::ReplaceInRecord(*database, pos, criterion);
            if (known && (p.Value(field) != change.oldValue || p.GetChangeTime() != change.oldTime)) {
                change.newValue = p.GetValue(field);
                change.newTime = p.GetChangeTime();
                remember(MakeValueStep(EditKind::Replace, {std::move(change)}));
            }
            return replaced ? 1 : 0;
        },
        true);
}

EditResult CTavirDoc::MarkMatches(const SearchSpec &spec, int combination)
{
    return runGuarded([&] {
        const std::vector<bool> before = MarksOf(*database);
        const unsigned marked = tavir::MarkMatches(spec, combination, *database);
        if (std::vector<RecordPosition> changed = MarksChangedSince(*database, before); !changed.empty())
            remember(MakeMarkStep(EditKind::MarkMatches, std::move(changed)));
        return marked;
    });
}

EditResult CTavirDoc::MarkAll()
{
    const int before = database->GetMarkedCount();
    recordMarksOf(EditKind::MarkAll, false);
    database->MarkAll();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return {static_cast<unsigned>(database->GetMarkedCount() - before)};
}

EditResult CTavirDoc::UnmarkAll()
{
    const int before = database->GetMarkedCount();
    recordMarksOf(EditKind::UnmarkAll, true);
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
        std::vector<RecordPosition> before = RecordOrder(*database);
        if (SortRecords(*database, sortKeys)) {
            result.changed = static_cast<unsigned>(database->GetRecordCount());
            remember(MakeOrderStep(std::move(before), RecordOrder(*database)));
        } else {
            result.outOfMemory = true;
            reportNoMemory();
        }
    }
    announce(nullptr, 0, HINT_RECORDS_REPLACED);
    return result;
}

void CTavirDoc::remember(std::unique_ptr<EditStep> step)
{
    history_.Push(std::move(step));
}

// Mark all and unmark all: the records whose mark the command inverts, taken
// before it runs. Neither sets the modified flag, and neither does its step.
void CTavirDoc::recordMarksOf(EditKind kind, bool marked)
{
    std::vector<RecordPosition> toggled;
    for (RecordPosition pos = database->GetHeadPosition(); pos;) {
        const RecordPosition here = pos;
        if (database->GetNext(pos).IsMarked() == marked)
            toggled.push_back(here);
    }
    if (!toggled.empty())
        remember(MakeMarkStep(kind, std::move(toggled), false));
}

void CTavirDoc::Undo()
{
    if (history_.CanUndo())
        SetModifiedFlag(history_.Undo(*this));
}

void CTavirDoc::Redo()
{
    if (history_.CanRedo())
        SetModifiedFlag(history_.Redo(*this));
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
