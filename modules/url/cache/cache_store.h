#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/byte_text.h"
#include "url/records/url_allocated.h"

namespace velka {

class ContentReader;
class MemoryPool;
class MessageDispatcher;
class UrlRecord;
class WindowPort;

// The kind of a content store.
enum CacheType : int {
    kCacheTypeMemory = 1,
    kCacheTypeDisk = 2,       // kept in the disk cache and listed in the cache index
    kCacheTypeTemporary = 3,  // may use a cache file, not kept in the disk cache
    kCacheTypeLocalFile = 4,  // a named local file outside the cache folder
};

// The content of one URL in memory: one small buffer while it fits, then a
// chain of chunks that grows without copying what is stored. Any number of
// readers read it, each at its own position. The file-backed stores derive
// from it. A store that cannot store its data fails the load: the failure
// code (a language-string number) is kept for the load state.
class CacheStore : public UrlAllocated {
public:
    static constexpr std::uint32_t kSmallBufferSize = 6144;
    // The load's error when content cannot be stored.
    static constexpr int kErrorNoStoreMemory = 33366;

    explicit CacheStore(UrlRecord* record) : record_(record) {}
    // Detaches the readers, takes the memory size off the memory usage and
    // clears every block before freeing it.
    virtual ~CacheStore();
    CacheStore(const CacheStore&) = delete;
    CacheStore& operator=(const CacheStore&) = delete;

    virtual bool IsFinished() const { return finished_; }
    // No more data will be stored: the content is shrunk to its size and
    // counted in the memory usage.
    virtual void Finish();
    // Undoes Finish.
    virtual void Reopen();
    virtual void KeepStreamOpen() {}
    // Appends data; nothing once finished.
    virtual void StoreData(const void* data, std::uint32_t length);
    // Appends content from the reader's position to its buffer; answers the
    // bytes buffered and sets more when content remains (or more is to
    // come).
    virtual std::uint32_t RetrieveData(ContentReader* reader, bool& more);
    // Bytes of the store counted under an accounting type: 0 the memory
    // chunks, 1 temporary files, 2 disk-cache files.
    virtual std::uint32_t GetSizeForType(int type) const;
    // Writes the content to a device path; 0, or the file error code.
    [[nodiscard]] virtual int SaveToFile(const char16_t* path);
    virtual void CloseStream() {}
    // Moves memory content into a file; 1 when the content is in a file.
    virtual int MoveContentToFile() { return 0; }
    // Drops the memory content unless readers are attached.
    virtual void ReleaseContent();
    // Drops all content; the store can be filled again.
    virtual void Clear();
    virtual void KeepFile() {}
    virtual int GetCacheType() const { return kCacheTypeMemory; }
    virtual void SetCacheType(int type) { (void)type; }
    virtual const char16_t* GetFileName() const { return nullptr; }
    // A new reader of the content for the consumer, linked to the store:
    // text is decoded to UTF-16 for the window unless raw, and content
    // codings are undone when asked. Null when out of memory (reported) or
    // when a coding cannot be undone.
    virtual ContentReader* CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                               WindowPort* window);
    virtual std::uint32_t GetContentSize();
    // A store over a local file measures the file again: it may have
    // changed on disk since it was read.
    virtual void MeasureAgain() {}
    virtual bool IsInMemory() const { return true; }
    virtual bool HasData() const { return small_ || chunks_; }
    virtual void ReleaseStream() {}
    virtual void SetMemoryOnly(bool memory_only) { (void)memory_only; }
    virtual bool IsMemoryOnly() const { return false; }

    // The Content-Encoding to undo when reading (empty: none).
    [[nodiscard]] int SetContentCodings(const char* codings) { return content_codings_.SetText(codings); }
    const char* ContentCodings() const { return content_codings_.Text(); }
    UrlRecord* Record() const { return record_; }
    // The error that failed the load (0: none).
    int FailureCode() const { return failure_code_; }
    std::uint32_t MemorySize() const { return size_; }
    const ListHead& Readers() const { return readers_; }
    // Takes a reader out of the store (its destructor calls this).
    void DetachReader(ContentReader* reader);

protected:
    // Appends to memory; false when memory cannot be had.
    [[nodiscard]] bool StoreInMemory(const void* data, std::uint32_t length);
    // Copies memory content from the reader's position into its buffer.
    std::uint32_t CopyFromMemory(ContentReader* reader);
    // Sets more by the common rule; when content remains, the consumer is
    // told once (MSG_URL_DATA_LOADED) until the reader retrieves again.
    void FinishRetrieve(ContentReader* reader, bool content_left, bool& more);
    // Frees the memory content, clearing it first.
    void DropMemory();
    // Writes the memory content to a device path in one go: 0, or the file
    // error code (the target is deleted then).
    [[nodiscard]] int WriteMemoryTo(const char16_t* path);
    // Fails the load with the error and finishes the store.
    void Fail(int code);
    void LinkReader(ContentReader* reader);
    // File stores give back the stream use of a reader that leaves.
    virtual void ReleaseStreamOf(ContentReader* reader) { (void)reader; }

    ListHead readers_;
    UrlRecord* record_;
    char* small_ = nullptr;
    // The allocated size of the small buffer (cut to the content when
    // finished).
    std::uint32_t small_size_ = kSmallBufferSize;
    MemoryPool* chunks_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t final_size_ = 0;
    bool finished_ = false;
    bool memory_counted_ = false;
    ByteText content_codings_;
    int failure_code_ = 0;
};

}  // namespace velka
