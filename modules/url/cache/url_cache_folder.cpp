// Choosing the disk-cache folder: the preferences' folder, made when missing,
// or the folder the system gives temporary files when it cannot be used.

#include <new>
#include <string>

#include "core/status.h"
#include "core/utilities/directory_path.h"
#include "platform/clib/directory_search.h"
#include "platform/clib/file_access.h"
#include "platform/clib/temp_file_name.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

constexpr std::size_t kMostCacheFolderUnits = 1019;

// A folder path without its trailing backslashes (the device root stays
// "\").
std::u16string WithoutTrailingSeparators(std::u16string folder) {
    while (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
    return folder;
}

bool IsFolder(const std::u16string& path) {
    clib::FileStatus status{};
    return clib::uni_stat(path.c_str(), &status) == 0 && (status.mode & clib::kStatusModeDirectory) != 0;
}

bool HoldsAnything(const std::u16string& folder) {
    clib::DirectorySearch search;
    return search.Start((folder + u"\\*").c_str());
}

}  // namespace

int UrlManager::SetCacheFolder(const char16_t* path, bool accept_non_empty) {
    try {
        const std::u16string given(path ? path : u"");
        if (given.empty() || given.size() > kMostCacheFolderUnits) return kCacheFolderUnusable;
        const std::u16string folder = WithoutTrailingSeparators(given);
        if (!cache_folder_.empty() && folder == cache_folder_) return kCacheFolderSet;
        if (IsFolder(folder)) {
            if (!accept_non_empty && HoldsAnything(folder)) return kCacheFolderNotEmpty;
            cache_folder_ = folder;
            return kCacheFolderSet;
        }
        // Parents first; levels made before a failure are removed again.
        const int made = CreateDirectoryPath(folder.c_str());
        if (made == kStatusOutOfMemory) return kCacheFolderOutOfMemory;
        if (made != kStatusOk) return kCacheFolderUnusable;
        cache_folder_ = folder;
        return kCacheFolderCreated;
    } catch (const std::bad_alloc&) {
        return kCacheFolderOutOfMemory;
    }
}

int UrlManager::AdoptCacheFolder(const char16_t* path) {
    if (!path || !*path) return kStatusOk;
    const int answer = SetCacheFolder(path, true);
    if (answer == kCacheFolderOutOfMemory) return kStatusOutOfMemory;
    if (answer != kCacheFolderUnusable) return kStatusOk;
    try {
        // The folder part of a name the system reserves for a temporary file;
        // the reserved file itself is not needed.
        std::u16string name;
        if (clib::MakeTempFileName(u"\\", u"vkr", name) != 0) return kStatusOk;
        static_cast<void>(clib::uni_remove(name.c_str()));
        const std::size_t separator = name.rfind(u'\\');
        if (separator != std::u16string::npos && separator > 0)
            cache_folder_ = name.substr(0, separator);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
