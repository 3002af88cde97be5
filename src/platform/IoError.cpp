#include "platform/IoError.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace orvek {

namespace {
// Codes beyond the program's own table; the handlers treat them as other errors.
constexpr int kTooManyFiles = 67;
constexpr int kRenameAcrossDisks = 74;
constexpr int kPathFileAccess = 75;

// ENOENT names a missing file only when the directory it should be in exists.
bool directoryMissing(const std::string& path) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) return false;
    std::error_code ec;
    return !std::filesystem::is_directory(dir, ec);
}
}  // namespace

int errorCodeFromErrno(int err, const std::string& path) {
    switch (err) {
        case ENOENT:
            return directoryMissing(path) ? code::pathNotFound : code::fileNotFound;
        case ENOTDIR:
        case ELOOP:
            return code::pathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return code::writeProtected;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return code::diskFull;
        case EIO:
            return code::diskMediaError;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
        case EILSEQ:
            return code::badFileName;
        case EBADF:
            return code::badFileNameOrNumber;
        case EBUSY:
        case ENXIO:
        case ENODEV:
            return code::deviceUnavailable;
        // Conditions that may pass: the operator can fix them and retry.
        case EAGAIN:
        case ENOMEDIUM:
        case ETIMEDOUT:
        case ESTALE:
        case EHOSTDOWN:
            return code::diskNotReady;
        case EMFILE:
        case ENFILE:
            return kTooManyFiles;
        case EXDEV:
            return kRenameAcrossDisks;
        default:
            return kPathFileAccess;
    }
}

bool isDeviceFailure(int code) {
    switch (code) {
        case code::deviceIoError:
        case code::diskFull:
        case code::deviceUnavailable:
        case code::receiveOverrun:
        case code::writeProtected:
        case code::diskNotReady:
        case code::diskMediaError:
            return true;
        default:
            return false;
    }
}

}  // namespace orvek
