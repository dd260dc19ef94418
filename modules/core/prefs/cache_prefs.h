#pragma once

#include <cstdint>

#include "core/prefs/int_field_row.h"
#include "core/text/uni_string.h"

namespace velka {

// The kinds of cached content with modification checks and expiry of their
// own.
enum CachedContent : int { kCachedDocs, kCachedFigs, kCachedOther, kCachedContentCount };

// The sizes and rules of the caches. Sizes are in kilobytes.
struct CachePrefs {
    UniString folder;  // the disk-cache folder
    int disk_cache_size = 0;
    int document_memory = 0;
    int figure_memory = 0;
    int script_memory = 0;
    int modification[kCachedContentCount] = {};
    std::int16_t expiry_days[kCachedContentCount] = {};
    std::int16_t expiry_hours[kCachedContentCount] = {};
    std::int16_t expiry_minutes[kCachedContentCount] = {};
    int expiry_seconds[kCachedContentCount] = {};
};

// Section "Disk Cache": the key names of each kind ("Docs", "Figs", "Other").
extern const char* const kCachedContentNames[kCachedContentCount];

// The memory-cache sizes of section "Cache", read as they stand.
extern const IntFieldRow<CachePrefs> kMemoryCacheTable[3];

}  // namespace velka
