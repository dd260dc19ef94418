/*
 * Asks the caches, the script engine and the windows to give memory back, then fills the emergency
 * reserve and records the time. The throttled entry points measure against such recorded times.
 * Hooks are optional except now, which is called without a null test and must be set.
 */
#include "core/memory/free_memory.h"

#include <cstdint>
#include <limits>

#include "core/memory/emergency_reserve.h"
#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"

namespace velka {

namespace {

constexpr std::time_t kThrottleSeconds = 4;

std::time_t GlobalLastRun = 0;
std::time_t GlobalLastMemoryReport = 0;
std::time_t GlobalLastWriteReport = 0;
// Set while windows are being stopped: stopping a window may reload and run
// out of memory again, which must not stop windows recursively.
int GlobalStoppingWindows = 0;

// True, and the time recorded, when the report's turn has come.
bool TakeTurn(std::time_t& last_report) {
    // A report at second 100 turns away one at 103 and lets one at 104 through; a refused report
    // does not extend the wait.
    std::time_t now = GetMemoryHooks().now();
    if (now - last_report < kThrottleSeconds) return false;
    last_report = now;
    return true;
}

}  // namespace

std::time_t FreeMemory(bool stop_windows, bool empty_cache) {
    MemoryHooks& hooks = GetMemoryHooks();
    if (MemoryManager* manager = GlobalMemoryManager) {
        (void)manager->PurgeCache(std::numeric_limits<std::uint32_t>::max());
        if (hooks.image_free_memory) {
            // The size is 0 only while the image hook runs, then the former value returns.
            std::int32_t size = manager->ImageCacheSize();
            manager->SetImageCacheSize(0);
            hooks.image_free_memory();
            manager->SetImageCacheSize(size);
        }
    }
    if (hooks.url_trim_cache) hooks.url_trim_cache(0);
    if (hooks.url_free_unused_resources) hooks.url_free_unused_resources();
    if (hooks.script_request_collection) hooks.script_request_collection(1, 0);
    if (stop_windows) {
        // A nested call ends here with 1; the outer call still fills the reserve and records the
        // time.
        if (GlobalStoppingWindows) return GlobalStoppingWindows;
        GlobalStoppingWindows = 1;
        if (hooks.stop_loading_windows) hooks.stop_loading_windows();
        GlobalStoppingWindows = 0;
    }
    if (hooks.flush_char_table_cache) hooks.flush_char_table_cache();
    if (empty_cache && hooks.url_empty_cache) hooks.url_empty_cache();
    // Comes after the freeing steps, so that the reserve can be filled from what they gave back.
    ReserveEmergencyMemory();
    GlobalLastRun = hooks.now();
    return GlobalLastRun;
}

std::time_t FreeMemoryThrottled(bool stop_windows, bool empty_cache) {
    // Direct FreeMemory calls also set this time, so they hold back throttled ones.
    if (GetMemoryHooks().now() - GlobalLastRun < kThrottleSeconds) return 0;
    return FreeMemory(stop_windows, empty_cache);
}

std::time_t FreeMemoryNow() {
    return FreeMemory(true, false);
}

void OnOutOfMemoryFlag() {
    if (TakeTurn(GlobalLastMemoryReport)) FreeMemoryThrottled(true, false);
}

void OnSoftFailureFlag() {
    // Takes the turn without freeing anything, so an out-of-memory flag in the next 4 seconds
    // frees nothing either.
    TakeTurn(GlobalLastMemoryReport);
}

bool OnWriteErrorFlag() {
    // Write errors have their own clock, so memory reports do not use up their turn.
    return TakeTurn(GlobalLastWriteReport);
}

void CheckScriptEngineMemory() {
    if (auto check = GetMemoryHooks().script_check_memory) check();
}

}  // namespace velka
