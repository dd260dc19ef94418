/*
 * Counts document memory and purges cached documents once the count passes the limit. AddUsed with
 * enforcement and SetDocumentCacheSize both lead through CheckLimit to PurgeCache, which asks the
 * documents in list order to free their content. The purge measures progress only by the shared
 * counter, so memory that is freed must be reported through SubtractUsed for it to stop early. The
 * manager also recycles spare records and copies strings into the current pool or the heap.
 */
#include "core/memory/memory_manager.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/memory/memory_hooks.h"
#include "core/memory/memory_pool.h"
#include "core/status.h"
#include "core/text/text_duplicates.h"
#include "core/memory/cached_document.h"

namespace velka {

MemoryManager* GlobalMemoryManager = nullptr;

namespace {

// Seconds between two fallbacks to the URL manager when purging finds no
// cached document.
constexpr std::time_t kFallbackSeconds = 6;
constexpr int kMostProtected = 2;

CachedDocument* DocumentOf(const ListLink* link) {
    return reinterpret_cast<CachedDocument*>(static_cast<const IdLink*>(link)->value);
}

// Either preference being nonzero keeps the cache on; both must be 0 to switch it off.
bool CachesSwitchedOff(CachePreference cache) {
    return !ReadCachePreference(CachePreference::kAutomaticRamCache) && !ReadCachePreference(cache);
}

}  // namespace

// The clock hook must be set before a manager is made. Starting from the current time holds back
// the first fallback for kFallbackSeconds.
MemoryManager::MemoryManager() : fallback_time_(GetMemoryHooks().now()) {}

MemoryManager::~MemoryManager() {
    spare_records_.DeleteAll();
    for (char16_t* buffer : scratch_buffers_) Deallocate(buffer);
}

int MemoryManager::Create(MemoryManager*& out) {
    out = nullptr;
    auto* manager = new (std::nothrow) MemoryManager();
    if (!manager) return kStatusOutOfMemory;
    if (int status = manager->Init(); status < 0) {
        // The destructor cleans up after a partial Init: buffers not reached are still null, and
        // the records made so far are already in the list.
        delete manager;
        return status;
    }
    out = manager;
    return kStatusOk;
}

int MemoryManager::Init() {
    for (char16_t*& buffer : scratch_buffers_) {
        buffer = static_cast<char16_t*>(AllocateOrNull(kScratchBufferUnits * sizeof(char16_t)));
        if (!buffer) return kStatusOutOfMemory;
        buffer[0] = 0;
    }
    for (int i = 0; i < kInitialSpareRecords; ++i) {
        auto* record = new (std::nothrow) SpareRecord();
        if (!record) return kStatusOutOfMemory;
        record->AppendTo(&spare_records_);
    }
    return kStatusOk;
}

std::uint32_t MemoryManager::AddUsed(std::uint32_t bytes, bool enforce) {
    std::uint32_t previous = document_memory_;
    document_memory_ += bytes;
    return enforce ? CheckLimit() : previous;
}

std::uint32_t MemoryManager::SubtractUsed(std::uint32_t bytes) {
    // Subtracting 10 from a counter of 4 gives 0; the unsigned difference would wrap to a huge
    // count and trigger a full purge.
    document_memory_ = bytes < document_memory_ ? document_memory_ - bytes : 0;
    return document_memory_;
}

void MemoryManager::SetDocumentCacheSize(std::uint32_t bytes) {
    document_limit_ = bytes;
    CheckLimit();
}

std::uint32_t MemoryManager::CheckLimit() {
    // Purging the whole counter makes the target 0, which an unsigned counter cannot fall below,
    // so the purge visits every entry.
    if (CachesSwitchedOff(CachePreference::kCacheDocs)) return PurgeCache(document_memory_);
    if (document_memory_ > document_limit_) return PurgeCache(document_memory_ - document_limit_);
    return document_memory_;
}

void MemoryManager::SetImageCacheSize(std::int32_t bytes) {
    image_cache_size_ = CachesSwitchedOff(CachePreference::kCacheFigs) ? 0 : bytes;
    if (auto set_size = GetMemoryHooks().image_set_cache_size) set_size(image_cache_size_, 0);
}

int MemoryManager::PurgeCache(std::uint32_t bytes) {
    // With 1000 bytes counted and a limit of 700, CheckLimit passes 300 and the target is 700. The
    // loop stops only below the target, so at exactly 700 it still asks the next document.
    std::uint32_t target = document_memory_ > bytes ? document_memory_ - bytes : 0;
    // Entries that stay cached wait here, so each is visited once and the loop ends even when
    // every document refuses.
    ListHead kept;
    int freed = 0;
    for (;;) {
        ListLink* entry = cached_documents_.First();
        if (!entry) {
            MemoryHooks& hooks = GetMemoryHooks();
            std::time_t now = hooks.now();
            // A purge that has worked through the whole list also arrives here and is counted. The
            // first arrival after a fallback only counts; a later one frees URL resources if at
            // least 6 seconds have passed.
            if (empty_list_count_++ >= 1 && now - fallback_time_ >= kFallbackSeconds) {
                empty_list_count_ = 0;
                fallback_time_ = now;
                if (hooks.url_free_unused_resources) hooks.url_free_unused_resources();
            }
            break;
        }
        // Unlinked before the document is called, so a Remove of its value during that call finds
        // nothing and cannot delete the entry still in use here.
        entry->Unlink();
        CachedDocument* document = DocumentOf(entry);
        if (IsProtected(document) || !document->FreeCachedContent(0)) {
            entry->AppendTo(&kept);
        } else {
            delete entry;
            freed = 1;
        }
        if (document_memory_ < target) break;
    }
    cached_documents_.TakeAll(&kept);
    return freed;
}

int MemoryManager::ProtectRecent(CachedDocument* document) {
    auto value = reinterpret_cast<std::uintptr_t>(document);
    // Protecting a document again does not renew its place: after A, B and A again, protecting C
    // drops A.
    if (protected_documents_.Find(value)) return kStatusOk;
    VELKA_RETURN_IF_FAILED(protected_documents_.MoveToEnd(value));
    while (protected_documents_.Count() > kMostProtected) {
        ListLink* oldest = protected_documents_.First();
        oldest->Unlink();
        delete oldest;
    }
    return kStatusOk;
}

bool MemoryManager::IsProtected(const CachedDocument* document) const {
    return protected_documents_.Find(reinterpret_cast<std::uintptr_t>(document)) != nullptr;
}

int MemoryManager::TakeSpareRecord(SpareRecord*& out) {
    if (ListLink* first = spare_records_.First()) {
        first->Unlink();
        out = static_cast<SpareRecord*>(first);
        return kStatusOk;
    }
    out = new (std::nothrow) SpareRecord();
    return out ? kStatusOk : kStatusOutOfMemory;
}

void MemoryManager::ReturnSpareRecord(SpareRecord* record) {
    // Cleared here because TakeSpareRecord hands out a recycled record as it is.
    record->value = 0;
    record->AppendTo(&spare_records_);
}

MemoryPool* MemoryManager::SetCurrentPool(MemoryPool* pool) {
    MemoryPool* previous = current_pool_;
    current_pool_ = pool;
    return previous;
}

char16_t* MemoryManager::DuplicateString(const char16_t* text) {
    if (!text) return nullptr;
    char16_t* copy = nullptr;
    if (!current_pool_) {
        (void)SetDuplicateField(&copy, text);
        return copy;
    }
    std::size_t length = 0;
    while (text[length]) ++length;
    // The terminator is counted too: a text of 3 units takes 8 bytes.
    std::size_t bytes = (length + 1) * sizeof(char16_t);
    copy = static_cast<char16_t*>(current_pool_->Allocate(static_cast<std::uint32_t>(bytes)));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

void MemoryManager::ReportStatus(int status) {
    MemoryHooks& hooks = GetMemoryHooks();
    if (status == kStatusOutOfMemory || status == kStatusSoftAllocationFailure) {
        // The comparison passes 1 for out of memory and 0 for the soft failure.
        if (hooks.set_out_of_memory_flags) hooks.set_out_of_memory_flags(status == kStatusOutOfMemory);
    } else if (status == kStatusWriteFailed) {
        if (hooks.set_write_error_flag) hooks.set_write_error_flag();
    }
}

}  // namespace velka
