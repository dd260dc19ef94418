/*
 * Translates device paths into host paths and runs the attribute and folder calls on the result. A
 * path is split into resolved names, which are joined one by one to the device root, or to the
 * host's own root for the host folder, and matched against the disk on the way. When mapping,
 * GetFileAttributes or CreateDirectory fails, the reason is left in the calling thread's last
 * error. The device root and the folder overrides are shared by all threads under one mutex.
 */
#include "platform/host/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/host/device_config.h"
#include "platform/host/utf16.h"

namespace host {

namespace {

// Success does not reset it, so it means something only straight after a call that failed.
thread_local unsigned GlobalLastError = kErrorSuccess;

std::mutex GlobalRootMutex;
std::string GlobalDeviceRoot;
std::map<int, std::u16string> GlobalSpecialFolderOverrides;

// The folders every device has, as device paths. The device keeps its
// application data on the storage card, where the program's built-in data
// folder lies.
constexpr const char16_t* kStandardFolders[] = {u"\\Storage Card", u"\\Storage Card\\Application Data", u"\\Temp",
                                                u"\\Windows", u"\\My Documents"};

struct SpecialFolderRow {
    int folder;
    const char16_t* path;
};

constexpr SpecialFolderRow kSpecialFolders[] = {
    {kFolderApplicationData, u"\\Storage Card\\Application Data"},
    {5, u"\\My Documents"},
    {36, u"\\Windows"},
};

// Folds ASCII letters only; the bytes of other UTF-8 characters are all 0x80 or above and pass
// unchanged, so accented letters still differ by case.
std::string FoldCase(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return folded;
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of a folder whose name equals the given one without regard to
// case; the first in name order when several do.
bool FindWithoutCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::string wanted = FoldCase(name);
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir))
        if (FoldCase(entry->d_name) == wanted) matches.push_back(entry->d_name);
    ::closedir(dir);
    if (matches.empty()) return false;
    // readdir promises no order, so taking the smallest name keeps the result stable: of "Page"
    // and "page" the first wins, as 'P' sorts before 'p'.
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

// ENOENT covers a missing name and a missing folder alike, so the parent is checked: for "/r/a/b"
// the answer is file not found if "/r/a" exists, otherwise path not found.
unsigned ErrorFromErrno(int error, const std::string& host_path) {
    switch (error) {
        case ENOENT: {
            std::string::size_type slash = host_path.find_last_of('/');
            std::string parent = slash == std::string::npos || slash == 0 ? "/" : host_path.substr(0, slash);
            return Exists(parent) ? kErrorFileNotFound : kErrorPathNotFound;
        }
        case ENOTDIR:
            return kErrorPathNotFound;
        case EEXIST:
            return kErrorAlreadyExists;
        case ENAMETOOLONG:
            return kErrorFilenameTooLong;
        default:
            return kErrorAccessDenied;
    }
}

}  // namespace

unsigned GetLastError() {
    return GlobalLastError;
}

void SetLastError(unsigned error) {
    GlobalLastError = error;
}

PathMapper::PathMapper(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

namespace {

// The names of a device path with "." and ".." resolved; ".." never leaves
// the root.
std::vector<std::string> SplitDevicePath(std::u16string_view device_path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces from leading, doubled or trailing separators are dropped. In "\a\..\b" the ".."
    // removes "a", leaving just "b".
    while (start <= device_path.size()) {
        std::size_t end = device_path.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = device_path.size();
        std::string part = ToUtf8(device_path.substr(start, end - start));
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

// The + 1 skips the backslash. The names are already resolved, so "\x\..\host" counts as the host
// folder too.
bool IsHostFolder(const std::vector<std::string>& parts) {
    return !parts.empty() && FoldCase(parts.front()) == FoldCase(ToUtf8(kHostFolder + 1));
}

}  // namespace

bool PathMapper::Map(std::u16string_view device_path, std::string& host_path) const {
    if (device_path.size() > kMaxDevicePath) {
        SetLastError(kErrorFilenameTooLong);
        return false;
    }
    std::vector<std::string> parts = SplitDevicePath(device_path);
    // The host folder starts from the host's root instead of the device's.
    bool host_folder = IsHostFolder(parts);
    // An empty path stands for the host's "/", since each name is added with its own slash.
    std::string path = host_folder ? std::string() : root_;
    bool folder_exists = host_folder || Exists(path);
    for (std::size_t i = host_folder ? 1 : 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string folder = path.empty() ? "/" : path;
        std::string candidate = path + "/" + part;
        std::string found;
        // An exact match wins over one that differs in case. When nothing matches, the name stays
        // as given, so a caller can create it: with only "Temp" on disk, "\temp\New" becomes
        // "Temp/New" under the root.
        if (folder_exists && !Exists(candidate) && FindWithoutCase(folder, part, found)) candidate = path + "/" + found;
        // Below the first missing folder nothing can exist, so the remaining names are appended
        // without looking at the disk.
        folder_exists = folder_exists && Exists(candidate);
        path = std::move(candidate);
    }
    host_path = path.empty() ? "/" : std::move(path);
    return true;
}

bool IsReadOnlyDevicePath(std::u16string_view device_path) {
    return IsHostFolder(SplitDevicePath(device_path));
}

void SetDeviceRoot(const std::string& root) {
    std::lock_guard lock(GlobalRootMutex);
    GlobalDeviceRoot = root;
}

std::string GetDeviceRoot() {
    std::lock_guard lock(GlobalRootMutex);
    // Paths never map onto the host's own root: before the window system has
    // set the device root, the current user's default root stands for it.
    return GlobalDeviceRoot.empty() ? DeviceConfig::DefaultRoot() : GlobalDeviceRoot;
}

bool PrepareDeviceRoot(const std::string& root) {
    // Create every missing folder of the root itself, then the standard ones.
    for (std::size_t slash = root.find('/', 1);; slash = root.find('/', slash + 1)) {
        // For "/a/b" the prefixes are "/a" and "/a/b"; the search starts at 1 to pass the leading
        // slash. A prefix that already exists is no failure, so the call can be repeated.
        std::string prefix = slash == std::string::npos ? root : root.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    PathMapper mapper(root);
    // mkdir makes one level only, so the table must list a parent before its child, as with the
    // two storage card entries.
    for (const char16_t* folder : kStandardFolders) {
        std::string host_path;
        if (!mapper.Map(folder, host_path)) return false;
        if (::mkdir(host_path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool MapDevicePath(std::u16string_view device_path, std::string& host_path) {
    return PathMapper(GetDeviceRoot()).Map(device_path, host_path);
}

void SetSpecialFolderPath(int folder, const std::u16string& path) {
    std::lock_guard lock(GlobalRootMutex);
    // An empty path removes the override and brings the built-in row, if there is one, back into
    // use.
    if (path.empty())
        GlobalSpecialFolderOverrides.erase(folder);
    else
        GlobalSpecialFolderOverrides[folder] = path;
}

bool GetSpecialFolderPath(int folder, std::u16string& path) {
    {
        std::lock_guard lock(GlobalRootMutex);
        auto it = GlobalSpecialFolderOverrides.find(folder);
        if (it != GlobalSpecialFolderOverrides.end()) {
            path = it->second;
            return true;
        }
    }
    for (const SpecialFolderRow& row : kSpecialFolders) {
        if (row.folder == folder) {
            path = row.path;
            return true;
        }
    }
    return false;
}

unsigned GetFileAttributes(const char16_t* path) {
    std::string host_path;
    if (!path || !MapDevicePath(path, host_path)) {
        // Map has set the error itself for a path that is too long; only null needs one here.
        if (!path) SetLastError(kErrorPathNotFound);
        return kInvalidFileAttributes;
    }
    struct stat info;
    if (::stat(host_path.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno, host_path));
        return kInvalidFileAttributes;
    }
    unsigned attributes = S_ISDIR(info.st_mode) ? kFileAttributeDirectory : 0;
    if (!(info.st_mode & S_IWUSR)) attributes |= kFileAttributeReadOnly;
    // Normal is reported only when no other bit applies: a 0644 file gives 0x80, a 0444 file 0x01,
    // a 0555 folder 0x11.
    return attributes ? attributes : kFileAttributeNormal;
}

bool CreateDirectory(const char16_t* path) {
    std::string host_path;
    if (!path || !MapDevicePath(path, host_path)) {
        if (!path) SetLastError(kErrorPathNotFound);
        return false;
    }
    // Has to come before mkdir, since Map turns host folder paths into real host paths that mkdir
    // would act on.
    if (IsReadOnlyDevicePath(path)) {
        SetLastError(kErrorAccessDenied);
        return false;
    }
    if (::mkdir(host_path.c_str(), 0755) != 0) {
        SetLastError(ErrorFromErrno(errno, host_path));
        return false;
    }
    return true;
}

}  // namespace host
