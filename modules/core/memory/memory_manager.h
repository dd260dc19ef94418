#pragma once

#include <cstdint>
#include <ctime>

#include "core/memory/id_list.h"
#include "core/memory/spare_record.h"

namespace velka {

class CachedDocument;
class MemoryPool;

// The single memory-accounting object, created before every other core
// object and deleted last. It counts the memory held by documents against a
// limit and asks cached documents (not shown, least recently hidden first) to
// free their content when the limit is passed; it remembers the image-cache
// size, lends scratch buffers and spare list records, and turns failure
// statuses into flags for the global dispatcher.
class MemoryManager {
public:
    static constexpr int kScratchBufferCount = 4;
    // Units of 16 bits in each scratch buffer, the terminator included.
    static constexpr int kScratchBufferUnits = 1025;
    static constexpr int kInitialSpareRecords = 50;

    MemoryManager();
    virtual ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Makes an initialised manager; -2 when memory runs out.
    [[nodiscard]] static int Create(MemoryManager*& out);
    // Allocates the scratch buffers and the spare records; -2 on failure.
    [[nodiscard]] int Init();

    // Adds to the document-memory counter; with enforce answers CheckLimit,
    // else the previous counter.
    std::uint32_t AddUsed(std::uint32_t bytes, bool enforce);
    // Subtracts, never below 0; answers the new counter.
    std::uint32_t SubtractUsed(std::uint32_t bytes);
    // Sets the limit of the document-memory counter and enforces it.
    void SetDocumentCacheSize(std::uint32_t bytes);
    // With the caches switched off by the preferences, every cached document
    // is asked to free its content; otherwise only the excess over the limit
    // is purged. Answers the purge result, or the counter when nothing was
    // to purge.
    std::uint32_t CheckLimit();
    // Stores the image-cache size (0 while the preferences switch the image
    // cache off) and hands it to the image manager.
    void SetImageCacheSize(std::int32_t bytes);
    std::int32_t ImageCacheSize() const { return image_cache_size_; }
    // Asks cached documents, least recently hidden first, to free their
    // content until the counter has fallen by bytes; protected documents and
    // documents that refuse stay cached, behind the others. 1 when at least
    // one document freed its content.
    int PurgeCache(std::uint32_t bytes);

    // Keeps the document out of purging, together with the one protected
    // before it; -2 when out of memory.
    [[nodiscard]] int ProtectRecent(CachedDocument* document);
    bool IsProtected(const CachedDocument* document) const;

    // Documents that stay in memory but are not shown: a document moves
    // itself to the end when it is hidden (IdList::MoveToEnd) and removes
    // itself when shown again or destroyed (IdList::Remove).
    IdList& CachedDocuments() { return cached_documents_; }

    // Lends a spare record (a recycled one, or a new zeroed one); -2 when one
    // cannot be allocated. The record goes back with ReturnSpareRecord.
    [[nodiscard]] int TakeSpareRecord(SpareRecord*& out);
    void ReturnSpareRecord(SpareRecord* record);

    // A scratch buffer of kScratchBufferUnits units (index 0 to 3) for a
    // result that lasts until the next use of the same buffer; the fourth
    // serves the narrowing and widening helpers.
    char16_t* ScratchBuffer(int index) { return scratch_buffers_[index]; }

    // The pool DuplicateString carves from; answers the previous one.
    MemoryPool* SetCurrentPool(MemoryPool* pool);
    // Null for null; a heap copy (freed with Deallocate) without a current
    // pool, else a copy carved from the pool (null when it has no room),
    // which the pool frees with all its blocks.
    char16_t* DuplicateString(const char16_t* text);

    // Reports a failure that cannot be handed to a caller: -2 sets the
    // global dispatcher's out-of-memory flag, -4097 its soft-failure flag,
    // -8 its write-failure flag; other statuses are ignored.
    static void ReportStatus(int status);

    std::uint32_t DocumentMemory() const { return document_memory_; }
    std::uint32_t DocumentLimit() const { return document_limit_; }

private:
    IdList cached_documents_;
    IdList protected_documents_;
    std::uint32_t document_limit_ = 0;
    std::uint32_t document_memory_ = 0;
    std::int32_t image_cache_size_ = 0;
    char16_t* scratch_buffers_[kScratchBufferCount] = {};
    ListHead spare_records_;
    // Purges that found no cached document since the last fallback to the
    // URL manager, and the time of that fallback.
    std::int32_t empty_list_count_ = 0;
    std::time_t fallback_time_;
    MemoryPool* current_pool_ = nullptr;
};

// The single instance from the settings stage of start-up to the end of core
// shut-down; code that may run outside that span tests it for null.
extern MemoryManager* GlobalMemoryManager;

}  // namespace velka
