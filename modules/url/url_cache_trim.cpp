// The cache manager's part of the URL manager: the load states that hold
// content in least-recently-used order, and the disk trim that keeps the
// cache files within the disk-cache size.
#include <algorithm>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "url/cache_store.h"
#include "url/url_load_state.h"
#include "url/url_manager.h"
#include "url/url_record.h"
#include "url/url_record_table.h"
#include "url/url_type.h"
#include "url/visit_time.h"

namespace velka {

namespace {

// The delay lets a burst of requests end in one trim, since ScheduleDiskTrim ignores further
// requests while its message is pending.
constexpr int kCheckDelayMs = 300;
constexpr std::uint32_t kDiskTrimSpacingSeconds = 60;
// Content stored this recently is never trimmed away.
constexpr std::uint32_t kFreshContentSeconds = 60;
constexpr std::int64_t kBytesPerKilobyte = 1024;

}  // namespace

std::int64_t UrlManager::DiskCacheSize() const {
    return disk_cache_size_;
}

void UrlManager::SetDiskCacheSize(std::int64_t bytes) {
    // A negative size becomes 0, because TrimDiskCache casts the size to unsigned, where -1 would
    // turn into a huge limit that usage never reaches.
    disk_cache_size_ = bytes < 0 ? 0 : bytes;
}

// Without a preference store the present size stays. The setting counts kilobytes: 5000 there
// becomes 5120000 bytes.
void UrlManager::ReadDiskCacheSize() {
    if (GlobalPreferenceStore)
        SetDiskCacheSize(GlobalPreferenceStore->GetCachePrefs().disk_cache_size * kBytesPerKilobyte);
}

void UrlManager::TouchCacheEntry(UrlLoadState* state) {
    // Unlinking and appending moves the entry to the recently used end; a state without a store
    // stays out of the list.
    state->Unlink();
    if (state->Store()) state->AppendTo(&cache_list_);
}

void UrlManager::TouchRecord(UrlRecord* record) {
    if (UrlLoadState* state = record->LoadState()) TouchCacheEntry(state);
}

void UrlManager::SortCacheListByLastUse() {
    // The pointers are gathered first, because relinking changes the links that the walk follows.
    std::vector<UrlLoadState*> entries;
    for (ListLink* link = cache_list_.First(); link; link = link->Next())
        entries.push_back(static_cast<UrlLoadState*>(link));
    // A record with no visit (0) counts by the time its content was stored: stored at 500, it
    // sorts between visits at 400 and 600.
    auto last_use = [](UrlLoadState* state) {
        std::uint32_t visited = state->Record()->LastVisited();
        return visited ? visited : state->StoredTime();
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](UrlLoadState* a, UrlLoadState* b) { return last_use(a) < last_use(b); });
    for (UrlLoadState* state : entries) {
        state->Unlink();
        state->AppendTo(&cache_list_);
    }
}

void UrlManager::ScheduleDiskTrim() {
    if (!GlobalDispatcher) {
        (void)TrimDiskCache();
        return;
    }
    if (disk_trim_pending_) return;
    disk_trim_pending_ = GlobalDispatcher->PostDelayedMessage(MSG_CACHE_CHECK_SIZE, 0, 0, kCheckDelayMs) != 0;
    // Without the delayed-message queue the trim runs at once.
    if (!disk_trim_pending_) (void)TrimDiskCache();
}

void UrlManager::CheckCacheSize() {
    // StopPeriodicWrites clears the flag, so a check that still arrives afterwards does nothing.
    if (!disk_trim_pending_) return;
    int wait = TrimDiskCache();
    disk_trim_pending_ = wait > 0 && GlobalDispatcher &&
                         GlobalDispatcher->PostDelayedMessage(MSG_CACHE_CHECK_SIZE, 0, 0, wait) != 0;
}

int UrlManager::TrimDiskCache() {
    if (disk_trim_running_) return 0;
    std::uint32_t now = CurrentVisitTime();
    // Answers the milliseconds left until the next trim may run, which CheckCacheSize uses as its
    // new delay: 20 seconds after the last trim that is (60 - 20) * 1000 = 40000.
    if (GlobalDispatcher && last_disk_trim_ && now - last_disk_trim_ < kDiskTrimSpacingSeconds)
        return static_cast<int>((kDiskTrimSpacingSeconds - (now - last_disk_trim_)) * 1000);
    last_disk_trim_ = now;
    disk_trim_running_ = true;
    // Least recently used first; the walk takes the next entry before it
    // drops the current one.
    for (ListLink* link = cache_list_.First();
         link && DiskUsage() >= static_cast<std::uint64_t>(DiskCacheSize());) {
        // Usage is measured again before each entry, so dropping stops once it falls below the
        // size; with a size of 0 the walk visits the whole list.
        auto* state = static_cast<UrlLoadState*>(link);
        link = link->Next();
        UrlRecord* record = state->Record();
        CacheStore* store = state->Store();
        if (!store || store->IsInMemory()) continue;
        int type = store->GetCacheType();
        if ((type != kCacheTypeDisk && type != kCacheTypeTemporary) ||
            record->GetLoadStatus() == kUrlLoading || record->UsedCount() != 0 ||
            now - state->StoredTime() < kFreshContentSeconds)
            continue;
        DropContent(record);
    }
    disk_trim_running_ = false;
    return 0;
}

}  // namespace velka
