/*
 * Defines the key names and setting rows of the caches; the names must stay in the order of
 * CachedContent.
 */
#include "core/prefs/cache_prefs.h"

namespace velka {

const char* const kCachedContentNames[kCachedContentCount] = {"Docs", "Figs", "Other"};

const IntFieldRow<CachePrefs> kMemoryCacheTable[3] = {
    {"Cache", "Document", 200, &CachePrefs::document_memory},
    {"Cache", "Figure", 200, &CachePrefs::figure_memory},
    {"Cache", "ECMAScript", 200, &CachePrefs::script_memory},
};

}  // namespace velka
