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

// Whether a file can be made in the folder: a read-only folder (or one on a
// full or read-only storage) cannot keep the cache. The trial file, a
// temporary name the folder did not hold, is removed at once.
bool TakesFiles(const std::u16string& folder) {
    std::u16string trial;
    if (clib::MakeTempFileName(folder.c_str(), u"vkr", trial) != 0) return false;
    static_cast<void>(clib::uni_remove(trial.c_str()));
    return true;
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
        if (IsFolderPath(folder.c_str())) {
            if (!TakesFiles(folder)) return kCacheFolderUnusable;
            if (!accept_non_empty && HoldsAnything(folder)) return kCacheFolderNotEmpty;
            cache_folder_ = folder;
            return kCacheFolderSet;
        }
        // Parents first; levels made before a failure are removed again.
        const int made = CreateDirectoryPath(folder.c_str());
        if (made == kStatusOutOfMemory) return kCacheFolderOutOfMemory;
        if (made != kStatusOk || !TakesFiles(folder)) return kCacheFolderUnusable;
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
        // The folder part of a name the system reserves for a temporary file
        // in the device root (the root itself keeps its separator); the
        // reserved file itself is not needed. When not even that name can be
        // made, the cache keeps no folder and no files.
        std::u16string name;
        if (clib::MakeTempFileName(u"\\", u"vkr", name) != 0) return kStatusOk;
        static_cast<void>(clib::uni_remove(name.c_str()));
        const std::size_t separator = name.rfind(u'\\');
        if (separator != std::u16string::npos) cache_folder_ = name.substr(0, separator > 0 ? separator : 1);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
