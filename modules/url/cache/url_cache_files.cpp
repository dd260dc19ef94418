// The URL manager's accounting of stored content, and the names of its cache
// files and their deletion.

#include <cerrno>
#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "platform/clib/file_access.h"
#include "url/cache/folder_path.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

constexpr char kBase36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint32_t kCacheNameSpace = 36u * 36u * 36u * 36u * 36u;
// A cache file name holds at most 200 characters: "vkr", five counter
// characters, the dot and the extension.
constexpr std::size_t kMostExtensionUnits = 191;

constexpr std::uint64_t kMostUsage = 2147483647;
constexpr std::size_t kDeletionsPerMessage = 16;
constexpr int kDeletionDelayMs = 1000;
// The longest folder and name that DeleteFileInFolder joins.
constexpr std::size_t kLongestFolderAndName = 1021;

// The usage after the change: never below 0, unchanged when it would pass
// the largest usage.
void AddTo(std::uint64_t& usage, std::int64_t bytes) {
    if (bytes < 0) {
        auto taken = static_cast<std::uint64_t>(-bytes);
        usage = taken > usage ? 0 : usage - taken;
    } else if (usage + static_cast<std::uint64_t>(bytes) <= kMostUsage) {
        usage += static_cast<std::uint64_t>(bytes);
    }
}

}  // namespace

void UrlManager::AddMemoryUsage(std::int64_t bytes) {
    AddTo(memory_usage_, bytes);
    if (bytes > 0 && static_cast<std::int64_t>(memory_usage_) > memory_limit_) (void)ScheduleMemoryTrim();
}

void UrlManager::AddDiskUsage(std::int64_t bytes) {
    AddTo(disk_usage_, bytes);
    auto size = static_cast<std::uint64_t>(DiskCacheSize());
    if (bytes > 0 && disk_usage_ > size + size / 20) ScheduleDiskTrim();
}

void UrlManager::QueueCacheFilesForDeletion(const std::map<std::u16string, std::u16string>& files) {
    for (const auto& [key, name] : files) pending_deletions_.push_back(name);
    PostDeletion();
}

void UrlManager::PostDeletion() {
    if (pending_deletions_.empty() || deletion_posted_ || !GlobalDispatcher) return;
    deletion_posted_ = GlobalDispatcher->PostDelayedMessage(MSG_CACHE_DELETE_FILES, 0, 0, kDeletionDelayMs) != 0;
}

void UrlManager::DeletePendingCacheFiles(bool all) {
    // Only names found in the cache folder are queued, so nothing outside
    // it is deleted.
    for (std::size_t count = 0; !pending_deletions_.empty() && (all || count < kDeletionsPerMessage); ++count) {
        (void)DeleteFileInFolder(pending_deletions_.front().c_str(), cache_folder_.c_str());
        pending_deletions_.pop_front();
    }
    PostDeletion();
}

std::string UrlManager::CacheFileCounterText() const {
    std::uint32_t number = (cache_file_counter_ + kCacheNameSpace - 1) % kCacheNameSpace;
    std::string digits(5, '0');
    for (int i = 4; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = kBase36[number % 36];
        number /= 36;
    }
    return digits;
}

void UrlManager::SetCacheFileCounter(const char* characters) {
    std::uint32_t number = 0;
    for (int i = 0; i < 5; ++i) {
        char c = characters[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                    : c >= 'a' && c <= 'z' ? c - 'a' + 10
                    : c == '-' || c == '_' ? 0
                                           : -1;
        if (digit < 0) return;
        number = number * 36 + static_cast<std::uint32_t>(digit);
    }
    cache_file_counter_ = (number + 1) % kCacheNameSpace;
}

const char16_t* UrlManager::CacheFolder() const {
    return cache_folder_.c_str();
}

std::u16string UrlManager::NewCacheFileName(const char16_t* extension) {
    try {
        std::u16string suffix = u".";
        suffix += extension && *extension ? std::u16string(extension).substr(0, kMostExtensionUnits) : u"tmp";
        // Files of earlier runs keep their names: the counter passes over
        // every name in use, and the new file is made at once so that the
        // name stays taken.
        for (std::uint32_t tries = 0; tries < kCacheNameSpace; ++tries) {
            std::u16string name = u"vkr";
            std::uint32_t number = cache_file_counter_++ % kCacheNameSpace;
            char16_t digits[5];
            for (int i = 4; i >= 0; --i) {
                digits[i] = static_cast<char16_t>(kBase36[number % 36]);
                number /= 36;
            }
            name.append(digits, 5);
            name += suffix;
            if (cache_folder_.empty()) return name;
            const std::u16string path = MakeCachePath(name.c_str());
            // Made and checked in one step: the folder is looked through
            // once per new file.
            if (clib::uni_create_new(path.c_str()) != 0 && errno == EEXIST) continue;
            return name;
        }
        return {};
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
}

std::u16string UrlManager::MakeCachePath(const char16_t* name) const {
    try {
        return PathInFolder(cache_folder_.empty() ? u"\\" : cache_folder_, name);
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
}

int DeleteFileInFolder(const char16_t* name, const char16_t* folder) {
    if (!name || !*name) return -1;
    std::u16string path;
    try {
        if (folder && *folder) {
            path = folder;
            if (path.back() != u'\\') path.push_back(u'\\');
        }
        path += name;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (path.size() > kLongestFolderAndName) return -1;
    DiskFile file;
    file.SetPath(path.c_str());
    return file.Delete() ? 0 : -1;
}

}  // namespace velka
