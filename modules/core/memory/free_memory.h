#pragma once

#include <ctime>

namespace velka {

// Frees memory everywhere, in this order: every cached document that does not
// refuse frees its content; the image manager frees what nobody shows; the
// URL manager trims its cache and frees idle resources; the script engine
// collects now; with stop_windows, every browser window that is still
// loading stops; the character-table store flushes its cache; with
// empty_cache, the URL manager empties its cache; last, the emergency reserve
// is filled again. Answers the time of this run. Managers that do not exist
// are skipped.
std::time_t FreeMemory(bool stop_windows, bool empty_cache);

// FreeMemory unless the last run was less than 4 seconds ago (then 0).
std::time_t FreeMemoryThrottled(bool stop_windows, bool empty_cache);

// FreeMemory with window stopping and without emptying the cache; for the
// object pools when refilling their reserves fails.
std::time_t FreeMemoryNow();

// The global dispatcher's handling of the failure flags. At most once in 4
// seconds (the soft failure shares the out-of-memory time), out of memory
// frees memory with window stopping and the soft failure only takes its
// turn; a write failure answers whether its turn came, so that the user is
// told of it that often at most.
void OnOutOfMemoryFlag();
void OnSoftFailureFlag();
[[nodiscard]] bool OnWriteErrorFlag();

// Asks the script engine manager, when it exists, to check its heap; the
// window manager calls it when a window goes away.
void CheckScriptEngineMemory();

}  // namespace velka
