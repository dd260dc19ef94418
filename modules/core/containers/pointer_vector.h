#pragma once

#include <cstdint>

namespace velka {

// The growable array of untyped pointers, which it does not own. Its growth
// step doubles each time the array is full (with step 10 the capacities run
// 10, 30, 70, 150, ...) and halves again, never below the step it was made
// with, when removals leave a whole step empty.
class PointerVector {
public:
    explicit PointerVector(std::uint32_t step);
    PointerVector(const PointerVector&) = delete;
    PointerVector& operator=(const PointerVector&) = delete;
    // Frees the item array, not the items.
    virtual ~PointerVector();

    std::uint32_t Count() const { return count_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t Step() const { return step_; }

    // Frees the item array; the step stays.
    void Clear();
    // Null when the index is not below the count.
    void* Get(std::uint32_t index) const;
    // -1 when the index is not below the count.
    [[nodiscard]] int Replace(std::uint32_t index, void* item);
    // Inserts at the index, clamped to the count; 0 or -2.
    [[nodiscard]] int Insert(std::uint32_t index, void* item);
    [[nodiscard]] int Add(void* item);
    // Index of the first occurrence; -1 when absent or for null.
    int Find(const void* item) const;
    // Removes the first occurrence; -1 when absent.
    [[nodiscard]] int RemoveItem(const void* item);
    // Removes n items from the index and answers the first removed one; null
    // (nothing removed) when the index is not below the count.
    void* Remove(std::uint32_t index, std::uint32_t n = 1);
    // Becomes a copy of the other's array, capacity, count and step; -2
    // leaves the vector unchanged.
    [[nodiscard]] int DuplicateOf(const PointerVector& other);

private:
    std::uint32_t capacity_ = 0;
    void** items_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t step_;
    std::uint32_t minimum_step_;
};

}  // namespace velka
