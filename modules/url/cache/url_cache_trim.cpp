// The cache manager's trims: memory content beyond the memory limit moves
// into cache files or goes, cache files beyond the disk-cache size go,
// content nobody used for five minutes is freed, and the user empties the
// cache. The trims run in the background on MSG_CACHE_CHECK_SIZE, least
// recently used content first.
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "url/cache/cache_store.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/records/url_record_table.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka {

namespace {

constexpr int kCheckDelayMs = 300;
constexpr std::uint32_t kMemoryTrimSpacingSeconds = 10;
constexpr std::uint32_t kDiskTrimSpacingSeconds = 60;
// Content stored this recently is spared by the automatic trims.
constexpr std::uint32_t kFreshContentSeconds = 60;
constexpr std::int64_t kBytesPerKilobyte = 1024;

// The milliseconds left until spacing seconds have passed since the last
// time; 0 when they have (or there was none).
int WaitLeft(std::uint32_t last, std::uint32_t now, std::uint32_t spacing) {
    if (!last || now - last >= spacing) return 0;
    return static_cast<int>((spacing - (now - last)) * 1000);
}

bool IsFresh(const UrlLoadState* state, std::uint32_t now) {
    return now - state->StoredTime() < kFreshContentSeconds;
}

bool PostCheck(int delay_ms) {
    return GlobalDispatcher && GlobalDispatcher->PostDelayedMessage(MSG_CACHE_CHECK_SIZE, 0, 0, delay_ms) != 0;
}

}  // namespace

std::int64_t UrlManager::DiskCacheSize() const {
    return disk_cache_size_;
}

void UrlManager::SetDiskCacheSize(std::int64_t bytes) {
    disk_cache_size_ = bytes < 0 ? 0 : bytes;
}

void UrlManager::ReadDiskCacheSize() {
    if (GlobalPreferenceStore)
        SetDiskCacheSize(GlobalPreferenceStore->GetCachePrefs().disk_cache_size * kBytesPerKilobyte);
}

void UrlManager::ScheduleDiskTrim() {
    if (!GlobalDispatcher) {
        (void)TrimDiskCache();
        return;
    }
    if (disk_trim_pending_ || memory_trim_pending_) return;
    // A failed post leaves the flag clear: the next usage change asks again.
    disk_trim_pending_ = PostCheck(kCheckDelayMs);
}

int UrlManager::ScheduleMemoryTrim() {
    if (!GlobalDispatcher) {
        (void)TrimCache(-1);
        return 1;
    }
    if (memory_trim_pending_ || disk_trim_pending_) return 1;
    memory_trim_pending_ = PostCheck(kCheckDelayMs);
    return memory_trim_pending_ ? 1 : 0;
}

void UrlManager::CheckCacheSize() {
    int memory_wait = memory_trim_pending_ ? TrimCache(-1) : 0;
    int disk_wait = disk_trim_pending_ ? TrimDiskCache() : 0;
    int wait = memory_wait && (!disk_wait || memory_wait < disk_wait) ? memory_wait : disk_wait;
    bool posted = wait > 0 && PostCheck(wait);
    memory_trim_pending_ = posted && memory_wait > 0;
    disk_trim_pending_ = posted && disk_wait > 0;
}

bool UrlManager::IsSparedFromMemoryTrim(UrlLoadState* state) {
    CacheStore* store = state->Store();
    return state->Record()->GetLoadStatus() == kUrlLoading || !store || !store->Readers().IsEmpty() ||
           !store->IsFinished();
}

int UrlManager::TrimCache(std::int64_t target) {
    if (memory_trim_running_) return 0;
    const bool automatic = target < 0;
    std::uint32_t now = CurrentVisitTime();
    if (automatic && GlobalDispatcher) {
        if (int wait = WaitLeft(last_memory_trim_, now, kMemoryTrimSpacingSeconds)) return wait;
    }
    last_memory_trim_ = now;
    if (automatic) target = memory_limit_;
    if (static_cast<std::int64_t>(memory_usage_) <= target) return 0;
    memory_trim_running_ = true;
    // The memory section is taken out whole; what is spared or not reached
    // goes back through TouchCacheEntry.
    std::vector<UrlLoadState*> work;
    for (ListLink* link = memory_first_; link && link != temporary_first_ && link != disk_first_;
         link = link->Next())
        work.push_back(static_cast<UrlLoadState*>(link));
    for (UrlLoadState* state : work) RemoveCacheEntry(state);
    std::size_t done = 0;
    while (done < work.size()) {
        UrlLoadState* state = work[done++];
        if (IsSparedFromMemoryTrim(state)) {
            TouchCacheEntry(state);
            continue;
        }
        if (state->Store()->MoveContentToFile() == 1) {
            // Now in its file's section.
            TouchCacheEntry(state);
        } else if ((automatic && IsFresh(state, now)) || state->Record()->UsedCount() != 0) {
            // Content a page still shows stays with it.
            TouchCacheEntry(state);
            continue;
        } else {
            DropContent(state->Record());
        }
        if (static_cast<std::int64_t>(memory_usage_) < target) break;
    }
    for (; done < work.size(); ++done) TouchCacheEntry(work[done]);
    memory_trim_running_ = false;
    return 0;
}

bool UrlManager::IsDroppedByDiskTrim(UrlLoadState* state, std::uint32_t now) const {
    CacheStore* store = state->Store();
    UrlRecord* record = state->Record();
    if (!store || store->GetCacheType() == kCacheTypeLocalFile || record->GetLoadStatus() == kUrlLoading ||
        record->UsedCount() != 0 || IsFresh(state, now))
        return false;
    if (store->IsInMemory() && store->HasData()) {
        // Memory content costs no disk: only https content that must not
        // outlive the session goes.
        return record->Name().GetType() == kUrlTypeHttps && GlobalPreferenceStore &&
               !GlobalPreferenceStore->IntegerPrefValue(kPrefCacheHTTPSAfterSessions);
    }
    int type = store->GetCacheType();
    return type == kCacheTypeDisk || type == kCacheTypeTemporary || type == kCacheTypeMemory;
}

int UrlManager::TrimDiskCache() {
    if (disk_trim_running_) return 0;
    std::uint32_t now = CurrentVisitTime();
    if (GlobalDispatcher) {
        if (int wait = WaitLeft(last_disk_trim_, now, kDiskTrimSpacingSeconds)) return wait;
    }
    last_disk_trim_ = now;
    disk_trim_running_ = true;
    (void)TrimCache(-1);
    auto size = static_cast<std::uint64_t>(DiskCacheSize());
    ListLink* link = temporary_first_ ? temporary_first_ : disk_first_;
    while (link && DiskUsage() >= size) {
        auto* state = static_cast<UrlLoadState*>(link);
        // The next entry's record is held so that dropping this one cannot
        // take it away.
        auto* next = static_cast<UrlLoadState*>(link->Next());
        UrlRecord* held = next ? next->Record() : nullptr;
        if (held) held->IncUsed();
        if (IsDroppedByDiskTrim(state, now)) DropContent(state->Record());
        if (held) held->DecUsed();
        link = next;
    }
    disk_trim_running_ = false;
    return 0;
}

void UrlManager::FreeUnusedResources() {
    std::vector<UrlRecord*> records;
    for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next())
        if (record->LoadState()) records.push_back(record);
    for (UrlRecord* record : records) {
        // The use held here keeps a unique record alive until its load
        // state is done with.
        record->AddUse();
        if (UrlLoadState* state = record->LoadState()) state->FreeUnusedContent();
        if (record->DecUse(1) == 0 && record->UsedCount() == 0) delete record;
    }
    auto size = static_cast<std::uint64_t>(DiskCacheSize());
    if (DiskUsage() > size + size / 20) ScheduleDiskTrim();
}

void UrlManager::EmptyCache() {
    std::vector<UrlRecord*> records;
    for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next()) records.push_back(record);
    for (UrlRecord* record : records) {
        UrlLoadState* state = record->LoadState();
        CacheStore* store = state ? state->Store() : nullptr;
        int status = record->GetLoadStatus();
        bool local = store && store->GetCacheType() == kCacheTypeLocalFile;
        if (!state || record->UsedCount() != 0 || status == kUrlLoading || status == kUrlNotLoaded || !store ||
            local) {
            // Content still in use stays until released, but must be asked
            // for again and its file leaves the disk cache.
            if (state) state->SetFlags(UrlLoadState::kRevalidate, true);
            if (store && !local) store->SetCacheType(kCacheTypeTemporary);
            continue;
        }
        DropContent(record);
    }
    // Files of content that stays are kept; every other cache file goes.
    std::map<std::u16string, std::u16string> files;
    try {
        files = ScanCacheFolder();
        for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next()) {
            CacheStore* store = record->LoadState() ? record->LoadState()->Store() : nullptr;
            const char16_t* name = store ? store->GetFileName() : nullptr;
            if (!name) continue;
            std::u16string key = name;
            for (char16_t& c : key) c = LowerAscii(c);
            files.erase(key);
        }
    } catch (int status) {
        MemoryManager::ReportStatus(status);
        return;
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    QueueCacheFilesForDeletion(files);
}

}  // namespace velka
