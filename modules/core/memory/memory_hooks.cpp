/*
 * Holds the single table of hooks, created with defaults for the memory status and the clock,
 * while the other entries stay null until they are filled in.
 */
#include "core/memory/memory_hooks.h"

#include <sys/sysinfo.h>

#include <cstdint>
#include <cstdio>
#include <limits>

namespace velka {

namespace {

// The kernel's estimate of the memory available without swapping, which
// counts reclaimable caches; free memory alone when there is no estimate.
std::uint32_t SystemAvailablePhysicalMemory() {
    std::uint64_t bytes = 0;
    bool known = false;
    if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kilobytes;
        while (!known && std::fgets(line, sizeof line, meminfo)) {
            if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
                bytes = kilobytes * 1024;
                known = true;
            }
        }
        std::fclose(meminfo);
    }
    struct sysinfo info {};
    if (!known && sysinfo(&info) == 0) {
        // freeram counts units of mem_unit bytes, so the product is taken in 64 bits.
        bytes = static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
        known = true;
    }
    // The answer has only 32 bits: 8 GB is reported as 4294967295 instead of wrapping to 0. An
    // unknown amount gets the same figure, so a failed reading never looks like memory pressure.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(!known || bytes > kMost ? kMost : bytes);
}

std::time_t SystemTime() {
    return std::time(nullptr);
}

MemoryHooks MakeDefaultHooks() {
    MemoryHooks hooks;
    hooks.available_physical_memory = SystemAvailablePhysicalMemory;
    hooks.now = SystemTime;
    return hooks;
}

}  // namespace

MemoryHooks& GetMemoryHooks() {
    static MemoryHooks hooks = MakeDefaultHooks();
    return hooks;
}

int ReadCachePreference(CachePreference which) {
    if (auto read = GetMemoryHooks().cache_preference) return read(which);
    return which == CachePreference::kCacheFigs ? 1 : 0;
}

}  // namespace velka
