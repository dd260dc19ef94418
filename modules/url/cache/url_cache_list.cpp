// The cache list: every load state with a store, in three sections (memory
// content, temporary files, disk-cache files), each least recently used
// first, so that the trims find what to free without a search.
#include <algorithm>
#include <vector>

#include "url/cache/cache_store.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Local files of these URL types are kept with the disk-cache files.
bool IsLocalDiskType(int type) {
    return type == kUrlTypeHttp || type == 1;
}

}  // namespace

UrlManager::CacheSection UrlManager::SectionOf(UrlLoadState* state) {
    CacheStore* store = state->Store();
    if (store->IsInMemory()) return CacheSection::kMemory;
    switch (store->GetCacheType()) {
        case kCacheTypeDisk:
            return CacheSection::kDisk;
        case kCacheTypeLocalFile:
            return IsLocalDiskType(state->Record()->Name().GetType()) ? CacheSection::kDisk : CacheSection::kNone;
        default:
            return CacheSection::kTemporary;
    }
}

bool UrlManager::StartsSection(const ListLink* link) const {
    return link && (link == memory_first_ || link == temporary_first_ || link == disk_first_);
}

void UrlManager::RemoveCacheEntry(UrlLoadState* state) {
    if (state->Head() != &cache_list_) return;
    // A section that loses its first entry starts at the next one, unless
    // that one already starts the following section.
    auto* next = static_cast<UrlLoadState*>(state->Next());
    UrlLoadState* successor = StartsSection(next) ? nullptr : next;
    for (UrlLoadState** first : {&memory_first_, &temporary_first_, &disk_first_})
        if (*first == state) *first = successor;
    state->Unlink();
}

void UrlManager::TouchCacheEntry(UrlLoadState* state) {
    RemoveCacheEntry(state);
    if (!state->Store()) return;
    UrlLoadState** first = nullptr;
    UrlLoadState* before = nullptr;
    switch (SectionOf(state)) {
        case CacheSection::kMemory:
            first = &memory_first_;
            before = temporary_first_ ? temporary_first_ : disk_first_;
            break;
        case CacheSection::kTemporary:
            first = &temporary_first_;
            before = disk_first_;
            break;
        case CacheSection::kDisk:
            first = &disk_first_;
            break;
        case CacheSection::kNone:
            break;
    }
    if (before) {
        state->InsertBefore(before);
    } else {
        state->AppendTo(&cache_list_);
    }
    if (first && !*first) *first = state;
}

void UrlManager::TouchRecord(UrlRecord* record) {
    if (UrlLoadState* state = record->LoadState()) TouchCacheEntry(state);
}

void UrlManager::ClearCacheList() {
    memory_first_ = temporary_first_ = disk_first_ = nullptr;
    while (ListLink* link = cache_list_.First()) link->Unlink();
}

void UrlManager::SortDiskSectionByLastUse() {
    std::vector<UrlLoadState*> entries;
    for (ListLink* link = disk_first_; link; link = link->Next()) {
        auto* state = static_cast<UrlLoadState*>(link);
        if (SectionOf(state) == CacheSection::kDisk) entries.push_back(state);
    }
    // The last visit, else the time the content was stored; oldest first,
    // entries of the same time in list order.
    auto last_use = [](UrlLoadState* state) {
        std::uint32_t visited = state->Record()->LastVisited();
        return visited ? visited : state->StoredTime();
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](UrlLoadState* a, UrlLoadState* b) { return last_use(a) < last_use(b); });
    for (UrlLoadState* state : entries) RemoveCacheEntry(state);
    for (UrlLoadState* state : entries) TouchCacheEntry(state);
}

}  // namespace velka
