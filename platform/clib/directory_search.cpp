/*
 * Searches one host folder for names that match a wildcard pattern. Start reads the whole folder,
 * filters, stats and sorts the matches; Next and Current then walk that snapshot, so later changes
 * on disk do not show. Current indexes the list unchecked and so needs a Start that returned true.
 */
#include "platform/clib/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/clib/device_path.h"
#include "platform/clib/path_normalizer.h"
#include "platform/host/utf16.h"

namespace velka::clib {

namespace {

// Names compare as the host layer's path mapping compares them: ASCII
// letters without regard to case.
char16_t FoldNameCharacter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Works without recursion by remembering only the latest star: on a mismatch that star takes one
// more character and matching resumes behind it. For "abcbd" against "a*bd" the star first takes
// nothing, fails at "c", and ends up holding "bc".
bool GlobMatch(const char16_t* name, const char16_t* pattern) {
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    while (*name) {
        if (*pattern == u'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == u'?' || (*pattern && FoldNameCharacter(*pattern) == FoldNameCharacter(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == u'*') ++pattern;
    return !*pattern;
}

FileTime ToFileTime(const timespec& when) {
    FileTime file_time;
    SecondsToFileTime(static_cast<TimeSeconds>(when.tv_sec), &file_time);
    return file_time + static_cast<FileTime>(when.tv_nsec / 100);
}

}  // namespace

bool NameMatchesPattern(const std::u16string& name, const std::u16string& pattern) {
    if (GlobMatch(name.c_str(), pattern.c_str())) return true;
    // For a name without a dot the ending is cut off, so "tmp*.*" is tried again as "tmp*".
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, u".*") == 0 &&
        name.find(u'.') == std::u16string::npos)
        return GlobMatch(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str());
    return false;
}

bool DirectorySearch::Start(const char16_t* pattern) {
    found_.clear();
    position_ = 0;
    char16_t normalized[kMaxPath];
    NormalizePath(pattern, normalized, kMaxPath);
    std::u16string path = normalized;
    std::size_t separator = path.rfind(u'\\');
    std::u16string name_pattern = separator == std::u16string::npos ? path : path.substr(separator + 1);
    if (name_pattern.empty()) return false;
    std::u16string folder = separator == std::u16string::npos ? u"" : path.substr(0, separator + 1);

    std::string host_folder = MapDevicePath(folder.c_str());
    DIR* dir = ::opendir(host_folder.c_str());
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir)) {
        std::string host_name = entry->d_name;
        if (host_name == "." || host_name == "..") continue;
        std::u16string name = host::FromUtf8(host_name);
        if (!NameMatchesPattern(name, name_pattern)) continue;
        struct stat info;
        // stat follows links, so a link is reported as its target. An entry that cannot be read,
        // such as a link to nothing, is left out instead of failing the search.
        if (::stat((host_folder + "/" + host_name).c_str(), &info) != 0) continue;
        FoundFile found;
        found.name = name;
        found.directory = S_ISDIR(info.st_mode);
        found.read_only = (info.st_mode & S_IWUSR) == 0;
        found.size = static_cast<std::uint64_t>(info.st_size);
        found.last_access = ToFileTime(info.st_atim);
        found.last_write = ToFileTime(info.st_mtim);
        // The host keeps no creation time that every file system fills; the
        // time of the last status change stands in for it.
        found.creation = ToFileTime(info.st_ctim);
        found_.push_back(std::move(found));
    }
    ::closedir(dir);
    // readdir promises no order; sorting by code unit makes the first match repeatable, with "B"
    // before "a".
    std::sort(found_.begin(), found_.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return !found_.empty();
}

bool DirectorySearch::Next() {
    // Adding on the left keeps this right for an empty list, where size() - 1 would wrap around.
    if (position_ + 1 >= found_.size()) return false;
    ++position_;
    return true;
}

}  // namespace velka::clib
