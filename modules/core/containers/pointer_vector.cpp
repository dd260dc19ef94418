/*
 * Keeps pointers in one contiguous array, allocated by the first Insert. Add goes through Insert,
 * and RemoveItem through Find and Remove, so growing and shrinking each happen in a single place.
 * A replacement array is filled before the old one is freed, so a failed allocation leaves the
 * stored items as they were.
 */
#include "core/containers/pointer_vector.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/text_allocation.h"

namespace velka {

namespace {

void CopyItems(void** to, void* const* from, std::uint32_t count) {
    if (count) std::memcpy(to, from, count * sizeof(void*));
}

}  // namespace

// A step of 0 would allocate no room and make Remove divide by zero, so it becomes 1.
// minimum_step_ can read step_ because step_ is declared, and so initialised, ahead of it.
PointerVector::PointerVector(std::uint32_t step) : step_(step ? step : 1), minimum_step_(step_) {}

PointerVector::~PointerVector() {
    Deallocate(items_);
}

void PointerVector::Clear() {
    Deallocate(items_);
    items_ = nullptr;
    capacity_ = 0;
    count_ = 0;
}

void* PointerVector::Get(std::uint32_t index) const {
    return index < count_ ? items_[index] : nullptr;
}

int PointerVector::Replace(std::uint32_t index, void* item) {
    if (index >= count_) return kStatusFailed;
    items_[index] = item;
    return kStatusOk;
}

int PointerVector::Insert(std::uint32_t index, void* item) {
    if (!items_) {
        items_ = TryAllocateArray<void*>(step_);
        if (!items_) return kStatusOutOfMemory;
        capacity_ = step_;
    }
    if (index > count_) index = count_;
    if (count_ < capacity_) {
        std::memmove(items_ + index + 1, items_ + index, (count_ - index) * sizeof(void*));
        items_[index] = item;
        ++count_;
        return kStatusOk;
    }
    step_ *= 2;
    std::uint32_t capacity = capacity_ + step_;
    void** grown = TryAllocateArray<void*>(capacity);
    if (!grown) return kStatusOutOfMemory;
    // Copying the two halves separately leaves the slot at the index free for the new item.
    CopyItems(grown, items_, index);
    grown[index] = item;
    CopyItems(grown + index + 1, items_ + index, count_ - index);
    Deallocate(items_);
    items_ = grown;
    capacity_ = capacity;
    ++count_;
    return kStatusOk;
}

int PointerVector::Add(void* item) {
    return Insert(count_, item);
}

int PointerVector::Find(const void* item) const {
    if (!item || !items_) return -1;
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (items_[i] == item) return static_cast<int>(i);
    }
    return -1;
}

int PointerVector::RemoveItem(const void* item) {
    int index = Find(item);
    if (index < 0) return kStatusFailed;
    Remove(static_cast<std::uint32_t>(index));
    return kStatusOk;
}

void* PointerVector::Remove(std::uint32_t index, std::uint32_t n) {
    if (index >= count_) return nullptr;
    void* first = items_[index];
    // Keeps index + n within the count, so the unsigned tail cannot wrap. With count 5 and index
    // 3, an n of 9 becomes 2.
    if (n > count_ - index) n = count_ - index;
    std::uint32_t remaining = count_ - n;
    std::uint32_t tail = count_ - index - n;
    // With capacity 30, step 20 and 9 items remaining, 9 + 20 < 30 holds; the new capacity is 20 *
    // (29 / 20) = 20, and the step drops to 10 if the minimum allows.
    if (capacity_ > step_ && remaining + step_ < capacity_) {
        // The smallest multiple of the step strictly above the new count.
        std::uint32_t capacity = step_ * ((remaining + step_) / step_);
        if (void** shrunk = TryAllocateArray<void*>(capacity)) {
            CopyItems(shrunk, items_, index);
            CopyItems(shrunk + index, items_ + index + n, tail);
            Deallocate(items_);
            items_ = shrunk;
            capacity_ = capacity;
            count_ = remaining;
            if (step_ > minimum_step_) step_ /= 2;
            return first;
        }
    }
    // Also reached when the smaller array could not be allocated, so a removal never fails for
    // lack of memory. The ranges may overlap, hence memmove.
    std::memmove(items_ + index, items_ + index + n, tail * sizeof(void*));
    count_ = remaining;
    return first;
}

int PointerVector::DuplicateOf(const PointerVector& other) {
    if (&other == this) return kStatusOk;
    void** copy = nullptr;
    if (other.items_) {
        copy = TryAllocateArray<void*>(other.capacity_);
        if (!copy) return kStatusOutOfMemory;
        CopyItems(copy, other.items_, other.count_);
    }
    // The old array goes only after the copy exists. minimum_step_ is not taken over, so this
    // vector's own value still decides when Remove halves the step.
    Deallocate(items_);
    items_ = copy;
    capacity_ = other.capacity_;
    count_ = other.count_;
    step_ = other.step_;
    return kStatusOk;
}

}  // namespace velka
