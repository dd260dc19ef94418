/*
 * Copies a file in chunks through two C streams, keeping the first error code while the remaining
 * steps still run, so both streams are closed. A failure after the destination is opened leaves
 * there whatever was written so far.
 */
#include "core/utilities/copy_disk_file.h"

#include <cerrno>
#include <cstdio>

#include "core/files/disk_file.h"
#include "platform/clib/file_access.h"

namespace velka {

namespace {

int Fail(int code, int* error) {
    if (error) *error = code;
    return 1;
}

}  // namespace

int CopyDiskFile(DiskFile* destination, DiskFile* source, bool fail_if_exists, int* error) {
    if (!destination || !source || !destination->GetPath() || !source->GetPath()) return Fail(EINVAL, error);
    if (fail_if_exists && clib::uni_access(destination->GetPath(), 0) == 0) return Fail(EEXIST, error);
    std::FILE* in = clib::uni_fopen(source->GetPath(), u"rb");
    if (!in) return Fail(errno, error);
    std::FILE* out = clib::uni_fopen(destination->GetPath(), u"wb");
    if (!out) {
        // Saved first, because fclose may change errno.
        int code = errno;
        std::fclose(in);
        return Fail(code, error);
    }
    char chunk[8192];
    int code = 0;
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
        if (std::fwrite(chunk, 1, n, out) != n) {
            code = errno ? errno : EIO;
            break;
        }
    }
    // fread answers 0 both at the end of the file and on an error; only ferror tells them apart.
    if (!code && std::ferror(in)) code = EIO;
    if (clib::CommitStream(out) != 0 && !code) code = errno ? errno : EIO;
    std::fclose(in);
    // Closing flushes buffered bytes, so a failure here can mean lost data.
    if (std::fclose(out) != 0 && !code) code = EIO;
    return code ? Fail(code, error) : 0;
}

}  // namespace velka
