/*
 * Picks the message for a failed open or save from its errno value and puts the path into it.
 */
#include "formats/fileErrors.h"

#include <cerrno>

#include "resources/strings/stringTable.h"

namespace tavir {

unsigned FileErrorStringId(int err, FileOp op)
{
    const bool open = op == FileOp::Open;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ids::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    // The operation matters here: EACCES gives OpenAccessDenied for an open and SaveAccessDenied
    // for a save. The not-found and disk-full groups give the same string for both.
    case EBUSY: return open ? ids::OpenAccessDenied : ids::SaveAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ids::DiskFull;
    case EIO:
    case EMFILE:
    case ENFILE:
    case EBADF:
    case EISDIR:
    case ESPIPE:
    case EINVAL:
    case ENXIO:
    case EMLINK: return open ? ids::OpenIoError : ids::SaveIoError;
    // Also takes err 0.
    default: return open ? ids::OpenFailed : ids::SaveFailed;
    }
}

std::string FileErrorMessage(int err, FileOp op, const std::string &path)
{
    return FormatString1(FileErrorStringId(err, op), path);
}

}  // namespace tavir
