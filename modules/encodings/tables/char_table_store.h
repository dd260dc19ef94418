#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

// The table store over "chartables.bin". The file starts with an index,
// little-endian: a 16-bit table count, then per table a 32-bit size, an 8-bit
// name length, the name and a 32-bit offset counted from the first byte after
// the index; the tables follow. The index is read once; each table is read on
// first use, shared by its users and, once released, kept in a cache of the
// four most recently released tables so that converters made and deleted
// again and again do not read the file each time.
class CharTableStore final : public AbstractCharTableStore {
public:
    // Makes a store over the file at path and reads its index. A missing or
    // unreadable file still gives a store, one without tables; only running
    // out of memory fails (-2).
    [[nodiscard]] static int Create(CharTableStore*& out, const char* path);
    ~CharTableStore() override;

    const std::uint8_t* GetTable(const char* name, std::uint32_t& size) override;
    void ReleaseTable(const std::uint8_t* table) override;
    bool IsLoaded() const override { return loaded_; }
    bool HasTable(const char* name) const override { return FindEntry(name) >= 0; }
    void FlushCache() override;

    // Reads the index: 0, -7 when the file cannot be opened or its index
    // cannot be read (the store is then left empty), -2 out of memory.
    [[nodiscard]] int ReadIndex();
    // Reads the table of one entry into memory: 0, -7 or -2.
    [[nodiscard]] int LoadTable(int entry_index);

private:
    struct Entry {
        char* name = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint8_t* data = nullptr;
        int use_count = 0;
    };
    static constexpr int kCacheSlots = 4;

    CharTableStore() = default;
    [[nodiscard]] int Construct(const char* path);
    [[nodiscard]] int ReadEntries(std::FILE* file, std::uint16_t count);
    void Clear();
    int FindEntry(const char* name) const;
    void Unload(Entry& entry);
    void TakeOutOfCache(int entry_index);

    std::string path_;
    Entry* entries_ = nullptr;
    std::uint16_t entry_count_ = 0;
    std::uint16_t data_start_ = 0;
    std::uint64_t file_size_ = 0;
    int loaded_ = 0;
    // Entry indices of released tables, oldest first; -1 for an empty slot.
    std::int32_t cache_[kCacheSlots] = {-1, -1, -1, -1};
};

}  // namespace velka
