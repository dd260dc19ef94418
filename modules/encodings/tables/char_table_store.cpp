/*
 * Serves named tables from one file, reading the index at creation and each table on first use.
 * The index is sorted by name so that GetTable can search it by halving. Tables are counted per
 * use, and one whose last user leaves goes into a small cache instead of being freed, from where
 * GetTable can take it back without reading the file. The cache stores positions in entries_, so
 * the entries must keep their order once tables are handed out.
 */
#include "encodings/tables/char_table_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

namespace {

// An allocation that answers null instead of throwing, so that a table too
// large for memory is a soft failure.
void* TryAllocate(std::size_t size) {
    try {
        return AllocateOrThrow(size);
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Folds ASCII letters alone. Sorting and searching must share this order, or the search would miss
// entries.
int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb || ca == 0) return ca - cb;
    }
}

bool ReadBytes(std::FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}

bool ReadU32(std::FILE* file, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!ReadBytes(file, bytes, 4)) return false;
    // Little-endian whatever the host's order: the bytes 10 02 00 00 (hex) give 0x210 = 528. The
    // last byte is widened before the shift because it could reach the sign bit of an int.
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// Answers 0 when the size cannot be told, and leaves the file at its start, where ReadIndex goes
// on reading.
std::uint64_t FileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

// Closes the file when the scope ends.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

}  // namespace

int CharTableStore::Create(CharTableStore*& out, const char* path) {
    out = nullptr;
    auto* store = new (std::nothrow) CharTableStore();
    if (!store) return kStatusOutOfMemory;
    if (int status = store->Construct(path); status < 0) {
        delete store;
        return status;
    }
    out = store;
    return kStatusOk;
}

int CharTableStore::Construct(const char* path) {
    if (!path) return kStatusMissingArgument;
    try {
        path_ = path;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // A truncated index gives the same status as a missing file, so it too leaves a store with no
    // tables.
    int status = ReadIndex();
    // Without the file the store exists with no tables; callers then work
    // without conversion tables.
    return status == kStatusCannotRead ? kStatusOk : status;
}

CharTableStore::~CharTableStore() {
    Clear();
}

// Frees tables that are still in use as well, so pointers handed out earlier are dead afterwards.
void CharTableStore::Clear() {
    for (int at = 0; at < entry_count_; ++at) {
        Deallocate(entries_[at].name);
        Deallocate(entries_[at].data);
    }
    Deallocate(entries_);
    entries_ = nullptr;
    entry_count_ = 0;
    data_start_ = 0;
    loaded_ = 0;
    std::fill(std::begin(cache_), std::end(cache_), -1);
}

// The file starts with a 16-bit count and the entries: size, name length, name, offset. An entry
// named "uni_lower" takes 4 + 1 + 9 + 4 = 18 bytes; if it is the sole one, the index ends at byte
// 20 and offset 0 means that byte.
int CharTableStore::ReadIndex() {
    Clear();
    FileCloser closer{std::fopen(path_.c_str(), "rb")};
    if (!closer.file) return kStatusCannotRead;
    file_size_ = FileSize(closer.file);
    std::uint8_t count_bytes[2];
    if (!ReadBytes(closer.file, count_bytes, 2)) return kStatusCannotRead;
    const std::uint16_t count = static_cast<std::uint16_t>(count_bytes[0] | count_bytes[1] << 8);
    int status = ReadEntries(closer.file, count);
    if (status < 0) {
        Clear();
        return status;
    }
    std::sort(entries_, entries_ + entry_count_,
              [](const Entry& a, const Entry& b) { return CompareNoCase(a.name, b.name) < 0; });
    // Table offsets count from the end of the index, which must lie within
    // the first 65535 bytes.
    long data_start = std::ftell(closer.file);
    if (data_start < 0 || data_start > 0xFFFF) {
        Clear();
        return kStatusCannotRead;
    }
    data_start_ = static_cast<std::uint16_t>(data_start);
    loaded_ = 1;
    return kStatusOk;
}

int CharTableStore::ReadEntries(std::FILE* file, std::uint16_t count) {
    if (count == 0) return kStatusOk;
    entries_ = static_cast<Entry*>(TryAllocate(sizeof(Entry) * count));
    if (!entries_) return kStatusOutOfMemory;
    // Clear walks all count entries after a failed read, including those not reached, so they are
    // constructed and counted before the first is read.
    std::uninitialized_default_construct_n(entries_, count);
    entry_count_ = count;
    for (Entry* entry = entries_; entry != entries_ + count; ++entry) {
        std::uint8_t name_length;
        if (!ReadU32(file, entry->size) || !ReadBytes(file, &name_length, 1)) return kStatusCannotRead;
        entry->name = static_cast<char*>(TryAllocate(name_length + 1u));
        if (!entry->name) return kStatusOutOfMemory;
        entry->name[name_length] = '\0';
        if (!ReadBytes(file, entry->name, name_length) || !ReadU32(file, entry->offset))
            return kStatusCannotRead;
    }
    return kStatusOk;
}

// Returns the entry's position or -1. Of several entries with the same name, the one the halving
// meets first is found.
int CharTableStore::FindEntry(const char* name) const {
    if (!name) return -1;
    int low = 0, high = entry_count_ - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = CompareNoCase(entries_[middle].name, name);
        if (order == 0) return middle;
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

int CharTableStore::LoadTable(int entry_index) {
    Entry& entry = entries_[entry_index];
    FileCloser closer{std::fopen(path_.c_str(), "rb")};
    if (!closer.file) return kStatusCannotRead;
    // A table that reaches past the end of the file is unreadable, whatever
    // size its entry claims.
    const std::uint64_t start = std::uint64_t{data_start_} + entry.offset;
    // Added in 64 bits, so a large offset and size cannot wrap around and pass. Checking before
    // the allocation keeps a false size from claiming memory.
    if (start + entry.size > FileSize(closer.file) ||
        std::fseek(closer.file, static_cast<long>(start), SEEK_SET) != 0)
        return kStatusCannotRead;
    // An empty table still gets one byte, since a non-null data pointer is what marks an entry as
    // loaded.
    auto* data = static_cast<std::uint8_t*>(TryAllocate(entry.size ? entry.size : 1));
    if (!data) return kStatusOutOfMemory;
    if (!ReadBytes(closer.file, data, entry.size)) {
        Deallocate(data);
        return kStatusCannotRead;
    }
    entry.data = data;
    return kStatusOk;
}

const std::uint8_t* CharTableStore::GetTable(const char* name, std::uint32_t& size) {
    size = 0;
    if (!loaded_) return nullptr;
    int index = FindEntry(name);
    if (index < 0) return nullptr;
    Entry& entry = entries_[index];
    if (!entry.data) {
        int status = LoadTable(index);
        if (status == kStatusOutOfMemory) {
            // Gives up the released tables to make room for one more try. Tables in use are not in
            // the cache and stay valid.
            FlushCache();
            status = LoadTable(index);
            // Only running out of memory twice is reported; a failed read is
            // silent.
            if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        }
        if (status < 0) return nullptr;
    }
    // The first user takes the table out of the cache, where it could otherwise be unloaded while
    // in use. A failed load returned earlier, so it adds no use.
    if (++entry.use_count == 1) TakeOutOfCache(index);
    size = entry.size;
    return entry.data;
}

// Slot 0 is the oldest, and free slots lie before the filled ones. Closing the gap from below
// keeps that: with three slots, taking 2 out of 5, 2, 7 leaves -1, 5, 7.
void CharTableStore::TakeOutOfCache(int entry_index) {
    for (int slot = kCacheSlots - 1; slot >= 0; --slot) {
        if (cache_[slot] != entry_index) continue;
        for (int older = slot; older > 0; --older) cache_[older] = cache_[older - 1];
        cache_[0] = -1;
        return;
    }
}

void CharTableStore::ReleaseTable(const std::uint8_t* table) {
    if (!table) return;
    int index = 0;
    while (index < entry_count_ && entries_[index].data != table) ++index;
    // A table without users is already in the cache; releasing it again must
    // not put it there twice.
    if (index == entry_count_ || entries_[index].use_count == 0) return;
    // Other users remain, so the table stays loaded and outside the cache.
    if (--entries_[index].use_count > 0) return;
    // The last user is gone: the oldest slot is unloaded, the rest move down and this table
    // becomes the newest. With three slots, releasing 3 into 5, 7, 9 unloads 5 and leaves 7, 9, 3.
    if (cache_[0] >= 0) Unload(entries_[cache_[0]]);
    std::copy(cache_ + 1, cache_ + kCacheSlots, cache_);
    cache_[kCacheSlots - 1] = index;
}

void CharTableStore::FlushCache() {
    for (std::int32_t& slot : cache_) {
        if (slot >= 0) Unload(entries_[slot]);
        slot = -1;
    }
}

// The null pointer makes the next GetTable read the table from the file again; name, size and
// offset stay.
void CharTableStore::Unload(Entry& entry) {
    Deallocate(entry.data);
    entry.data = nullptr;
}

}  // namespace velka
