#pragma once

#include <vector>

namespace velka {

// One bit per row of a bitmap, set when a row written last held a pixel that
// is not fully opaque.
class RowAlphaBits {
public:
    // All clear; false when memory runs out.
    bool Allocate(int rows);
    bool IsAllocated() const { return !bits_.empty(); }
    void Set(int row, bool value);
    bool Get(int row) const;
    bool Any() const { return set_count_ > 0; }

private:
    std::vector<bool> bits_;
    int set_count_ = 0;
};

}  // namespace velka
