/*
 * Carries out the runtime's file calls on the host file system. Calls that change something map
 * their path through MapWritableDevicePath, which refuses the read-only folder before the host is
 * touched; reading calls use the plain mapping. The 8-bit variants widen their path and hand over
 * to the UTF-16 ones. Calls that move or link a name finish by syncing the folder of the new name.
 */
#include "platform/clib/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clib/debug_output.h"
#include "platform/clib/device_path.h"
#include "platform/clib/directory_search.h"
#include "platform/host/file_system.h"
#include "platform/host/utf16.h"

namespace velka::clib {

namespace {

// Paths given in 8 bits are in the system code page, which is UTF-8 here.
std::u16string Widen(const char* path, std::size_t limit) {
    // A null path counts as empty, and the limit counts UTF-16 units after decoding, not bytes.
    std::u16string wide = host::FromUtf8(path ? path : "");
    if (wide.size() > limit) wide.resize(limit);
    return wide;
}

// Forces a folder's entries to storage, which syncing a file's own data does not promise.
int SyncFolderOf(const std::string& host_path) {
    std::string::size_type slash = host_path.rfind('/');
    // A name without a slash lies in the current folder; for "/name" the slash itself is kept,
    // since an empty path could not be opened.
    std::string folder = slash == std::string::npos ? "." : host_path.substr(0, slash ? slash : 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = ::fsync(fd);
    ::close(fd);
    return result;
}

}  // namespace

int access(const char* path, int mode) {
    if (mode != 0 && mode != 2 && mode != 4 && mode != 6) {
        WriteDebugText("access() not properly implemented.\n");
        return -1;
    }
    return uni_access(Widen(path, 259).c_str(), mode);
}

int uni_access(const char16_t* path, int mode) {
    if (mode != 0 && mode != 2 && mode != 4 && mode != 6) {
        WriteDebugText("uni_access() not properly implemented.\n");
        return -1;
    }
    // Both "struct" and "::" are needed, because plain stat names this namespace's own function.
    struct ::stat info;
    if (::stat(MapDevicePath(path).c_str(), &info) != 0) return -1;
    // Write access needs the owner's write bit and a path outside the read-only folder, whose
    // files may well carry that bit on the host.
    if ((mode == 2 || mode == 6) && ((info.st_mode & S_IWUSR) == 0 || host::IsReadOnlyDevicePath(path))) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int stat(const char* path, FileStatus* out) {
    WriteDebugText("stat() not properly implemented.\n");
    return uni_stat(Widen(path, 256).c_str(), out);
}

int uni_stat(const char16_t* path, FileStatus* out) {
    // Going through the search is what lets wildcards work: the match that sorts first answers. It
    // also means that a path with an empty last part fails with ENOENT.
    DirectorySearch search;
    if (!search.Start(path)) {
        errno = ENOENT;
        return -1;
    }
    // Without a record the call is a pure existence test.
    if (!out) return 0;
    const FoundFile& found = search.Current();
    *out = FileStatus{};
    out->mode = kStatusModeRead;
    if (found.directory) out->mode |= kStatusModeDirectory;
    if (!found.read_only) out->mode |= kStatusModeWrite;
    out->size = static_cast<std::int32_t>(static_cast<std::uint32_t>(found.size));
    out->last_access = FileTimeToSeconds(found.last_access);
    out->last_write = FileTimeToSeconds(found.last_write);
    out->creation = FileTimeToSeconds(found.creation);
    return 0;
}

int uni_remove(const char16_t* path) {
    std::string host;
    if (!MapWritableDevicePath(path, host)) return -1;
    struct ::stat info;
    // lstat does not follow links, so a link to a folder is deleted as a link and only a real
    // folder is refused.
    if (::lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return ::unlink(host.c_str()) == 0 ? 0 : -1;
}

int uni_rmdir(const char16_t* path) {
    std::string host;
    if (!MapWritableDevicePath(path, host)) return -1;
    return ::rmdir(host.c_str()) == 0 ? 0 : -1;
}

int uni_mkdir(const char16_t* path) {
    std::string host;
    if (!MapWritableDevicePath(path, host)) return -1;
    struct ::stat info;
    if (::stat(host.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

int uni_rename(const char16_t* old_path, const char16_t* new_path) {
    std::string from, to;
    if (!MapWritableDevicePath(old_path, from) || !MapWritableDevicePath(new_path, to)) return -1;
    // The flag makes the host refuse an existing target within the move itself, so a file that
    // appears at the last moment is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return -1;
        // File systems without the no-replace move: a hard link refuses an
        // existing name just as well.
        if (::link(from.c_str(), to.c_str()) != 0) return -1;
        // If the old name cannot be removed, the new one is taken back so that the file does not
        // stay under both. That cleanup may change errno, so the first error is kept for the
        // caller.
        if (::unlink(from.c_str()) != 0) {
            int saved = errno;
            ::unlink(to.c_str());
            errno = saved;
            return -1;
        }
    }
    // The move is already done here, so a failed sync is not reported as a failed move.
    SyncFolderOf(to);
    return 0;
}

int uni_link(const char16_t* existing_path, const char16_t* new_path) {
    std::string to;
    if (!MapWritableDevicePath(new_path, to)) return -1;
    // The existing file keeps its name, so its path uses the plain mapping and may lie in the
    // read-only folder.
    if (::link(MapDevicePath(existing_path).c_str(), to.c_str()) != 0) return -1;
    SyncFolderOf(to);
    return 0;
}

int uni_replace(const char16_t* old_path, const char16_t* new_path) {
    std::string from, to;
    if (!MapWritableDevicePath(old_path, from) || !MapWritableDevicePath(new_path, to)) return -1;
    if (::rename(from.c_str(), to.c_str()) != 0) return -1;
    SyncFolderOf(to);
    return 0;
}

int uni_create_new(const char16_t* path) {
    std::string host;
    if (!MapWritableDevicePath(path, host)) return -1;
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    ::close(fd);
    return 0;
}

std::FILE* uni_fopen(const char16_t* path, const char16_t* mode) {
    std::string host_mode;
    // Copies only what the host's fopen needs: "w+bc" becomes "w+b". Other letters fail, and so
    // does a null mode or one of only "t" and "c", which leaves the text empty.
    for (const char16_t* m = mode; m && *m; ++m) {
        if (*m == u'r' || *m == u'w' || *m == u'a' || *m == u'+' || *m == u'b') host_mode += static_cast<char>(*m);
        else if (*m != u't' && *m != u'c') {
            errno = EINVAL;
            return nullptr;
        }
    }
    if (host_mode.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    std::string host;
    // "w", "a" and "+" can each change the file, so "r+" also takes the writable mapping.
    if (host_mode.find_first_of("wa+") == std::string::npos)
        host = MapDevicePath(path);
    else if (!MapWritableDevicePath(path, host))
        return nullptr;
    std::FILE* stream = std::fopen(host.c_str(), host_mode.c_str());
    if (!stream) return nullptr;
    struct ::stat info;
    // The host can open a folder for reading, so the open stream is tested; testing the path could
    // see a different file. errno is set after fclose, which may change it.
    if (::fstat(::fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        errno = EACCES;
        return nullptr;
    }
    return stream;
}

void rewind(std::FILE* stream) {
    std::rewind(stream);
}

int CommitStream(std::FILE* stream) {
    // The order matters: fflush hands the stream's buffer to the system, and only then can fsync
    // force it to storage.
    if (std::fflush(stream) != 0) return -1;
    return ::fsync(::fileno(stream)) == 0 ? 0 : -1;
}

}  // namespace velka::clib
