#pragma once

#include <cstdint>

namespace velka {

// What the rest of the system sees of the store of conversion tables: named
// tables handed out by pointer, counted per user.
class AbstractCharTableStore {
public:
    virtual ~AbstractCharTableStore() = default;

    // The table of that name (ASCII case does not matter) with its size in
    // bytes, or null with size 0. Every table obtained must be released.
    virtual const std::uint8_t* GetTable(const char* name, std::uint32_t& size) = 0;
    // Drops one use of a table from GetTable; null and unknown pointers are
    // ignored.
    virtual void ReleaseTable(const std::uint8_t* table) = 0;
    // 1 when the index was read.
    virtual bool IsLoaded() const = 0;
    // 1 when the index has a table of that name, loaded or not.
    virtual bool HasTable(const char* name) const = 0;
    // Frees every released table still kept in memory.
    virtual void FlushCache() = 0;
};

// The single store of the program, or null before it is made and after it
// is deleted. Setting it also hands the core's casing of UTF-16 text the
// store's case tables (null returns casing to the host's) and lets memory
// freeing flush the store's release cache. Main thread only.
AbstractCharTableStore* GlobalCharTableStore();
void SetGlobalCharTableStore(AbstractCharTableStore* store);

// Borrows a table of the global store for one scope and releases it again;
// without a store or table, data() is null and size() 0.
class BorrowedCharTable {
public:
    explicit BorrowedCharTable(const char* name);
    ~BorrowedCharTable();
    BorrowedCharTable(const BorrowedCharTable&) = delete;
    BorrowedCharTable& operator=(const BorrowedCharTable&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::uint32_t size() const { return size_; }

private:
    AbstractCharTableStore* store_;
    const std::uint8_t* data_ = nullptr;
    std::uint32_t size_ = 0;
};

}  // namespace velka
