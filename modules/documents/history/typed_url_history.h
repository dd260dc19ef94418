#pragma once

#include <memory>

namespace velka {

class DiskFile;

// The addresses the user typed, most recent first, at most a capacity of
// them; written to the typed-URL history file, never read back. Main thread
// only.
class TypedUrlHistory {
public:
    // A capacity below 1 records nothing; null when out of memory.
    static TypedUrlHistory* Create(int capacity);
    // Throws -2 instead of answering null.
    static TypedUrlHistory* CreateOrThrow(int capacity);
    ~TypedUrlHistory();
    TypedUrlHistory(const TypedUrlHistory&) = delete;
    TypedUrlHistory& operator=(const TypedUrlHistory&) = delete;

    // Puts a typed address first: one equal to an entry (compared as
    // given) moves that entry to the front; a new one is stored without
    // leading and trailing white space, the oldest dropping when the list
    // is full. An address whose URL carries a password is never recorded,
    // nor anything while there is no URL manager to tell.
    void Add(const char16_t* text);
    // Forgets every entry.
    void Clear();
    // The entry count ("%d\n"), then one UTF-8 line per entry, oldest
    // first, into the open file; whether every write went well.
    bool Save(DiskFile& file) const;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // The entry at the index from the most recent; null out of range.
    const char16_t* Entry(int index) const { return index >= 0 && index < count_ ? entries_[index] : nullptr; }

private:
    explicit TypedUrlHistory(int capacity) : capacity_(capacity) {}

    int count_ = 0;
    int capacity_;
    std::unique_ptr<char16_t*[]> entries_;
};

// The program's typed-URL history, made at start-up (history_files.h).
inline TypedUrlHistory* GlobalTypedUrlHistory = nullptr;

}  // namespace velka
