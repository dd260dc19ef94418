#pragma once

#include <cstdint>

#include "url/cache/cache_store.h"
#include "url/cache/file_cache_store.h"

namespace velka {

class ContentReader;

// Content that must never reach a file.
class NoStoreMemoryStore : public CacheStore {
public:
    using CacheStore::CacheStore;
};

// Content handed to exactly one consumer: it is written straight into the
// store's own reader, which the first CreateContentReader hands out.
class MemoryCacheStore : public CacheStore {
public:
    // A store with its own reader; null (reported) when out of memory.
    static MemoryCacheStore* Create(UrlRecord* record);
    ~MemoryCacheStore() override;

    void StoreData(const void* data, std::uint32_t length) override;
    std::uint32_t RetrieveData(ContentReader* reader, bool& more) override;
    ContentReader* CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                       WindowPort* window) override;
    // The most the reader's buffer may grow to: 16 times the larger of the
    // network buffer ("Network Buffer Size" kilobytes) and 262144 bytes.
    static std::uint32_t BufferLimit();

    explicit MemoryCacheStore(UrlRecord* record) : CacheStore(record) {}

private:
    ContentReader* own_reader_ = nullptr;
};

// A file store whose file lies in the cache folder and belongs to the cache.
class CacheFolderStore : public FileCacheStore {
public:
    CacheFolderStore(UrlRecord* record, int cache_type) : FileCacheStore(record, cache_type, 0) {
        flags_ |= kCacheFolderFile;
    }
};

// Content that may use a cache file but is not kept in the disk cache.
class TemporaryFileStore : public CacheFolderStore {
public:
    // Null when out of memory.
    static TemporaryFileStore* Create(UrlRecord* record);
    std::uint32_t GetSizeForType(int type) const override;
    explicit TemporaryFileStore(UrlRecord* record) : CacheFolderStore(record, kCacheTypeTemporary) {}
};

// Content kept in the disk cache and listed in the cache index.
class DiskCacheStore : public CacheFolderStore {
public:
    // Over the named cache file (finished and counted), or new without one;
    // null when out of memory.
    static DiskCacheStore* Create(UrlRecord* record, const char16_t* file_name);
    std::uint32_t GetSizeForType(int type) const override;
    explicit DiskCacheStore(UrlRecord* record) : CacheFolderStore(record, kCacheTypeDisk) {}
};

// Content in a named local file outside the cache folder, complete at
// creation; the file is never deleted when the content is released, only by
// Clear.
class LocalFileStore : public FileCacheStore {
public:
    static LocalFileStore* Create(UrlRecord* record, const char16_t* path);
    explicit LocalFileStore(UrlRecord* record)
        : FileCacheStore(record, kCacheTypeLocalFile, kFileOnly | kKeepStreamOpen) {}
};

// A local file read in place; never written.
class ReadOnlyFileStore : public FileCacheStore {
public:
    static ReadOnlyFileStore* Create(UrlRecord* record, const char16_t* path);
    void StoreData(const void* data, std::uint32_t length) override {
        (void)data;
        (void)length;
    }
    explicit ReadOnlyFileStore(UrlRecord* record) : FileCacheStore(record, kCacheTypeLocalFile, kReadOnly) {}
};

}  // namespace velka
