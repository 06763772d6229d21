#include "formats/preRead.h"
#include "formats/CTavirDoc.h"

#include <cerrno>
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
    switch (ReadNative(in, *database, printSettings, &fileError, NativeReadThreads())) {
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

bool CTavirDoc::takePreRead(const struct stat &file)
{
    std::optional<PreReadFile> read = TakeNativePreRead(file);
    if (!read)
        return false;
    database = std::move(read->database);
    printSettings = read->print;
    return true;
}

bool CTavirDoc::OnOpenDocument(const std::string &path)
{
    lastError_.clear();
    struct stat st {};
    int err = 0;
    FdGuard file{OpenRegularFileToRead(path, &st, &err)};
    if (file.fd < 0) {
        report(FileErrorStringId(err, FileOp::Open), FileErrorMessage(err, FileOp::Open, path));
        return false;
    }
    // A file read ahead while the program started is there already: no wait
    // cursor for it (the cursor's first use loads its theme).
    bool ok = takePreRead(st);
    if (!ok) {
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
    // The layout is written in Windows-1252 and converted piece by piece on its
    // way to out (each byte converts on its own).
    struct ToUtf8 : ByteSink {
        explicit ToUtf8(ByteWriter &o) : out(o) {}
        bool Send(const char *data, size_t n, int *) override
        {
            const std::string utf8 = AnsiToUtf8(std::string_view(data, n));
            out.write(utf8.data(), utf8.size());
            return true;
        }
        ByteWriter &out;
    } sink(out);
    ByteWriter ansi(-1, &sink);
    return WriteSdf(ansi, *database, OemCodePage::Ansi) && ansi.flush();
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
