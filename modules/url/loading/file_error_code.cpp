/*
 * Turns a failed file action into one error code, asking the file first, then errno, then a
 * fallback.
 */
#include "url/loading/file_error_code.h"

#include <cerrno>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"

namespace velka {

int FileErrorCode(const DiskFile& file) {
    switch (file.GetLastError()) {
        case kFileErrorStorageFull:
            return kFileErrorCodeDiskFull;
        case kFileErrorAccessDenied:
            return kFileErrorCodeAccessDenied;
        default:
            break;
    }
    // Other library calls can overwrite errno, so this function has to be called right after the
    // failed action.
    switch (errno) {
        case ENOENT:
            return kFileErrorCodeNotFound;
        case EACCES:
            return kFileErrorCodeAccessDenied;
        case EMFILE:
            return kFileErrorCodeTooManyFiles;
        case ENOSPC:
            return kFileErrorCodeDiskFull;
        default:
            break;
    }
    return file.GetLastError() == kFileErrorCannotOpen ? kFileErrorCodeNotFound : kFileErrorCodeOther;
}

}  // namespace velka
