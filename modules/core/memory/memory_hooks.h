#pragma once

#include <cstdint>
#include <ctime>

namespace velka {

class MemoryMonitor;

// The integer preferences that decide whether the document and image caches
// stay in use.
enum class CachePreference {
    kAutomaticRamCache,  // "Automatic RAM Cache", section "User Prefs"
    kCacheDocs,          // "Cache Docs", section "Cache"
    kCacheFigs,          // "Cache Figs", section "Cache"
};

// How memory management reaches what lies outside the core: the managers
// whose memory FreeMemory reclaims, the global message dispatcher that carries
// failure reports and the memory monitor's messages, the preference store and
// the system's memory status. Each subsystem fills its entries when its
// manager is created and clears them when the manager is deleted. An empty
// entry stands for a manager that does not exist: the step that needs it is
// skipped.
struct MemoryHooks {
    // Image manager: ImageManager::SetCacheSize (size, 0), ImageManager::FreeMemory.
    void (*image_set_cache_size)(std::int32_t size, std::int32_t flag) = nullptr;
    void (*image_free_memory)() = nullptr;

    // URL manager: UrlManager::TrimCache (target), UrlManager::FreeUnusedResources,
    // UrlManager::EmptyCache. Their answers are not needed here.
    void (*url_trim_cache)(std::uint32_t target) = nullptr;
    void (*url_free_unused_resources)() = nullptr;
    void (*url_empty_cache)() = nullptr;

    // Script engine manager: ScriptEngineManager::RequestCollection (force,
    // delay), ScriptEngineManager::CheckMemory.
    void (*script_request_collection)(int force, int delay) = nullptr;
    void (*script_check_memory)() = nullptr;

    // Window manager: BrowserWindow::StopLoading (1) on every browser window
    // that is still loading (BrowserWindow::IsLoading).
    void (*stop_loading_windows)() = nullptr;

    // Character-table store: CharTableStore::FlushCache.
    void (*flush_char_table_cache)() = nullptr;

    // Global message dispatcher: MessageDispatcher::SetOutOfMemoryFlags
    // (hard), MessageDispatcher::SetWriteErrorFlag; the memory monitor's
    // subscription to MSG_MEMORY_CHECK (0 or -2) and its removal
    // (MessageDispatcher::UnsubscribeMessage), and the delayed posting of
    // MSG_MEMORY_CHECK (1 queued, 0 refused).
    void (*set_out_of_memory_flags)(int hard) = nullptr;
    void (*set_write_error_flag)() = nullptr;
    int (*subscribe_memory_check)(MemoryMonitor* monitor) = nullptr;
    void (*unsubscribe_memory_check)(MemoryMonitor* monitor) = nullptr;
    int (*post_memory_check)(std::uint32_t delay_ms) = nullptr;

    // Preference store: the current value of a cache preference. Without
    // a store the preferences' defaults hold (0, 0 and 1).
    int (*cache_preference)(CachePreference which) = nullptr;

    // The system's memory status: available physical memory in bytes. Set
    // to the system's own figure; a device profile may replace it.
    std::uint32_t (*available_physical_memory)();

    // Whole seconds of the C library clock, for the throttles.
    std::time_t (*now)();
};

MemoryHooks& GetMemoryHooks();

// The cache preference through the store's hook, or its default.
int ReadCachePreference(CachePreference which);

}  // namespace velka
