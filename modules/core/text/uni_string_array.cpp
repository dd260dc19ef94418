#include "core/text/uni_string_array.h"

#include <cstring>
#include <new>

#include "core/status.h"
#include "core/text/text_allocation.h"

namespace velka {

namespace {

constexpr int kSpareSlots = 32;

// Handed out for indexes outside the array. Callers may write into what they
// get, so a write through it must not reach other callers: it is re-emptied
// on every hand-out.
UniString& SharedEmptyString() {
    static UniString empty;
    empty.Empty();
    return empty;
}

// The strings come from the program's allocation function like every other
// text block, so an exhausted heap shows as null here.
UniString* NewString() {
    void* place = TryAllocateArray<UniString>(1);
    return place ? new (place) UniString() : nullptr;
}

void DeleteString(UniString* string) {
    if (!string) return;
    string->~UniString();
    Deallocate(string);
}

}  // namespace

int UniStringArray::Resize(int n) {
    if (n < 0) return kStatusOutOfRange;
    if (n == count_) return kStatusOk;
    if (n < count_) {
        for (int i = n; i < count_; ++i) {
            DeleteString(items_[i]);
            items_[i] = nullptr;
        }
        count_ = n;
        if (n == 0) {
            Deallocate(items_);
            items_ = nullptr;
            slots_ = 0;
        }
        return kStatusOk;
    }
    if (n > slots_) {
        int slots = n + kSpareSlots;
        auto** grown = TryAllocateArray<UniString*>(static_cast<std::size_t>(slots));
        if (!grown) return kStatusOutOfMemory;
        if (count_) std::memcpy(grown, items_, static_cast<std::size_t>(count_) * sizeof(UniString*));
        for (int i = count_; i < slots; ++i) grown[i] = nullptr;
        Deallocate(items_);
        items_ = grown;
        slots_ = slots;
    }
    for (int i = count_; i < n; ++i) {
        items_[i] = NewString();
        if (!items_[i]) {
            for (int j = count_; j < i; ++j) {
                DeleteString(items_[j]);
                items_[j] = nullptr;
            }
            return kStatusOutOfMemory;
        }
    }
    count_ = n;
    return kStatusOk;
}

UniString& UniStringArray::Get(int index) {
    if (index < 0 || index >= count_) return SharedEmptyString();
    return *items_[index];
}

const UniString& UniStringArray::GetConst(int index) const {
    if (index < 0 || index >= count_) return SharedEmptyString();
    return *items_[index];
}

void UniStringArray::DeleteAll() {
    for (int i = 0; i < count_; ++i) DeleteString(items_[i]);
    Deallocate(items_);
    items_ = nullptr;
    count_ = 0;
    slots_ = 0;
}

}  // namespace velka
