#pragma once

namespace velka {

// Walks the entries of a HashTable. First and Next answer 0 while positioned
// on an entry and -1 past the end, where key and datum are null.
class HashIterator {
public:
    virtual ~HashIterator() = default;
    [[nodiscard]] virtual int First() = 0;
    [[nodiscard]] virtual int Next() = 0;
    virtual const void* GetKey() const = 0;
    virtual void* GetData() const = 0;
};

}  // namespace velka
