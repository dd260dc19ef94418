// The cache room: what the cache may hold against what it holds, what a
// trim leaves spare and what loads are storing now. A load asks for room
// before it stores more; content nobody uses goes, oldest first, to make it.
#include <algorithm>
#include <new>
#include <vector>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "url/cache/cache_store.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The trim margin: a tenth of the limit, at most this.
constexpr std::int64_t kMaxTrimMargin = 204800;

}  // namespace

std::int64_t UrlManager::CacheRoomLimit() const {
    return memory_limit_ + DiskCacheSize();
}

std::int64_t UrlManager::FreeCacheRoom() const {
    const std::int64_t limit = CacheRoomLimit();
    const std::int64_t margin = std::min(limit / 10, kMaxTrimMargin);
    return limit - static_cast<std::int64_t>(memory_usage_ + disk_usage_) - margin - reserved_cache_bytes_;
}

void UrlManager::AddReservedCacheBytes(std::int64_t bytes) {
    reserved_cache_bytes_ = std::max<std::int64_t>(0, reserved_cache_bytes_ + bytes);
}

bool UrlManager::MakeCacheRoom(std::int64_t size) {
    if (FreeCacheRoom() >= size) return true;
    // Held, so that dropping one record's content cannot take another away.
    std::vector<UrlHandle> candidates;
    try {
        for (ListLink* link = cache_list_.First(); link; link = link->Next()) {
            auto* state = static_cast<UrlLoadState*>(link);
            // What a memory trim would spare stays, and so do local files and
            // content a page shows.
            if (!IsSparedFromMemoryTrim(state) && state->Store()->GetCacheType() != kCacheTypeLocalFile &&
                state->Record()->UsedCount() == 0)
                candidates.emplace_back(state->Record(), nullptr);
        }
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    // Oldest first; the list keeps the order of use within a second.
    std::stable_sort(candidates.begin(), candidates.end(), [](const UrlHandle& a, const UrlHandle& b) {
        return a.Record()->LoadState()->StoredTime() < b.Record()->LoadState()->StoredTime();
    });
    for (const UrlHandle& candidate : candidates) {
        if (FreeCacheRoom() >= size) break;
        DropContent(candidate.Record());
    }
    return FreeCacheRoom() >= size;
}

}  // namespace velka
