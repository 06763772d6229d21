#include "formats/CTavirDoc.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/atomicFile.h"
#include "formats/byteio.h"
#include "formats/fileErrors.h"
#include "formats/nativeFile.h"
#include "formats/updateHints.h"
#include "resources/strings/stringTable.h"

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

struct WaitCursor {
    DocumentUi *ui;
    explicit WaitCursor(DocumentUi *u) : ui(u)
    {
        if (ui)
            ui->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (ui)
            ui->EndWaitCursor();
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

void CTavirDoc::report(unsigned stringId, const std::string &text)
{
    lastError_ = text;
    if (Ui())
        Ui()->ShowMessage(stringId, text, MessageIcon::Exclamation);
}

bool CTavirDoc::readNativeOrVersion1(int fd, const std::string &path)
{
    ByteReader in(fd);
    int fileError = 0;
    switch (ReadNative(in, *database, printSettings, &fileError)) {
    case NativeRead::ReadOk:
        return true;
    case NativeRead::ReadFailed:
        report(ids::OpenFailed, std::string(LoadString(ids::OpenFailed)));
        return false;
    case NativeRead::NotNative:
        break;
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
        WaitCursor wait(Ui());
        switch (TypeOfPath(path)) {
        default:
            ok = readNativeOrVersion1(file.fd, path);
            break;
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

bool CTavirDoc::writeByType(int fd, const std::string &, int nativeFormat, int *err)
{
    ByteWriter out(fd);
    fileFormat = nativeFormat;
    bool ok = nativeFormat == FormatVersion1 ? WriteVersion1(out, *database, printSettings)
                                             : WriteNative(out, *database, printSettings);
    *err = out.error();
    return ok;
}

bool CTavirDoc::SaveByType(const std::string &path, int filterIndex)
{
    lastError_.clear();
    const int nativeFormat = filterIndex != 0 ? filterIndex : fileFormat;
    AtomicFile file;
    int err = 0;
    if (!file.Create(path, &err)) {
        report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
        return false;
    }
    bool ok;
    {
        WaitCursor wait(Ui());
        const bool archive = TypeOfPath(path) == PathType::Native && nativeFormat == FormatVersion1;
        ok = writeByType(file.fd(), path, nativeFormat, &err);
        if (!ok && archive) {
            // The archive reports the cause of its failure.
            report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
            return false;
        }
        if (ok && !file.Commit(&err)) {
            report(FileErrorStringId(err, FileOp::Save), FileErrorMessage(err, FileOp::Save, path));
            return false;
        }
    }
    if (!ok) {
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

std::string CTavirDoc::ProposedSaveName() const
{
    if (!GetPathName().empty())
        return GetPathName();
    std::string name = GetTitle().substr(0, 8);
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
    if (!path.empty() && ::access(path.c_str(), R_OK | W_OK) == 0)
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
