#pragma once

#include <cstdint>
#include <string>

#include "core/files/disk_file.h"
#include "url/cache/cache_store.h"

namespace velka {

// Base of the file-backed stores: content starts in memory and moves into a
// file once it grows (memory mode: no file name yet, or the memory copy is
// valid beside the file; file mode otherwise). Readers and the writer share
// one stream, counted by its users.
class FileCacheStore : public CacheStore {
public:
    // Flags.
    static constexpr std::uint8_t kReadOnly = 0x01;
    static constexpr std::uint8_t kMemoryCopy = 0x02;
    static constexpr std::uint8_t kFileOnly = 0x04;
    static constexpr std::uint8_t kKeepStreamOpen = 0x08;
    static constexpr std::uint8_t kKeepFile = 0x10;
    static constexpr std::uint8_t kCacheFolderFile = 0x40;
    static constexpr std::uint8_t kFinishedCounted = 0x80;
    // Content below this size stays in memory; a memory copy beside the file
    // is dropped above the second limit.
    static constexpr std::uint32_t kMemoryLimit = 65536;
    static constexpr std::uint32_t kMemoryCopyLimit = 262144;

    // flags: any of kReadOnly, kFileOnly and kKeepStreamOpen.
    FileCacheStore(UrlRecord* record, int cache_type, std::uint8_t flags);
    // Releases the content first (a cache file goes unless kept).
    ~FileCacheStore() override;

    // Names the store's file (relative to the cache folder for types 2 and
    // 3, a full device path for type 4); a name marks the content finished,
    // and for types 2 and 3 the file's size counts in the disk usage.
    // -2 when out of memory.
    [[nodiscard]] int SetFileName(const char16_t* name);
    // The device path of the file; empty without a name.
    std::u16string GetFilePath() const;
    std::uint8_t Flags() const { return flags_; }
    std::int32_t StreamUsers() const { return stream_users_; }

    bool IsFinished() const override { return (flags_ & kFinishedCounted) != 0; }
    void Finish() override;
    void Reopen() override;
    void KeepStreamOpen() override { flags_ |= kKeepStreamOpen; }
    void StoreData(const void* data, std::uint32_t length) override;
    std::uint32_t RetrieveData(ContentReader* reader, bool& more) override;
    [[nodiscard]] int SaveToFile(const char16_t* path) override;
    void CloseStream() override;
    int MoveContentToFile() override;
    void ReleaseContent() override;
    void Clear() override;
    void KeepFile() override { flags_ |= kKeepFile; }
    int GetCacheType() const override { return cache_type_; }
    void SetCacheType(int type) override { cache_type_ = type; }
    const char16_t* GetFileName() const override { return file_name_.empty() ? nullptr : file_name_.c_str(); }
    std::uint32_t GetContentSize() override;
    void MeasureAgain() override;
    bool IsInMemory() const override { return (flags_ & kMemoryCopy) || file_name_.empty(); }
    bool HasData() const override;
    void ReleaseStream() override;
    void SetMemoryOnly(bool memory_only) override { memory_only_ = memory_only; }
    bool IsMemoryOnly() const override { return memory_only_; }

protected:
    void ReleaseStreamOf(ContentReader* reader) override;
    bool CountsDiskUsage() const { return cache_type_ == kCacheTypeDisk || cache_type_ == kCacheTypeTemporary; }
    std::uint8_t flags_;

private:
    // Opens the shared stream when closed and adds a user; false (the load
    // failed) when it cannot be opened.
    [[nodiscard]] bool UseStream();
    // Gives up the writer's one use of the stream, kept while the stream is
    // kept open for writing.
    void ReleaseWriterStream();
    // Fails the load with the file's error and closes the stream.
    void FailFile();
    // The file's size on disk (0 when it cannot be measured).
    std::uint32_t MeasureFile() const;
    // Deletes the file, taking its size off the disk usage.
    void DeleteFile();
    // Storing, reading and moving content into the file make the content
    // the most recently used of its section in the cache list.
    void Touch();
    // Gives the content a new cache file name and writes the memory content
    // into it; 0, or the file error code (the name is then dropped).
    int WriteToNewCacheFile();

    std::u16string file_name_;
    DiskFile stream_;
    bool memory_only_ = false;
    std::int32_t stream_users_ = 0;
    // The writer counts among the stream's users (once, however many
    // writes).
    bool writer_holds_stream_ = false;
    int cache_type_;
};

}  // namespace velka
