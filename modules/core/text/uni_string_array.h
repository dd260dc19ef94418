#pragma once

#include "core/text/uni_string.h"

namespace velka {

// A growable array of owned UniString objects. Reading outside the array
// answers a shared empty string that belongs to no array (never null).
class UniStringArray {
public:
    UniStringArray() = default;
    UniStringArray(const UniStringArray&) = delete;
    UniStringArray& operator=(const UniStringArray&) = delete;
    ~UniStringArray() { DeleteAll(); }

    int Count() const { return count_; }
    int Slots() const { return slots_; }

    // New indexes get new empty strings (the item array grows to n + 32
    // slots when it must grow); surplus strings are deleted. -2 leaves the
    // array as it was.
    [[nodiscard]] int Resize(int n);
    UniString& Get(int index);
    const UniString& GetConst(int index) const;
    // Deletes every string and the item array.
    void DeleteAll();

private:
    UniString** items_ = nullptr;
    int count_ = 0;
    int slots_ = 0;
};

}  // namespace velka
