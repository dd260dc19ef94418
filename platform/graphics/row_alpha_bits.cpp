/*
 * Keeps one flag per row with a running count of the set ones, so Any needs no scan.
 */
#include "platform/graphics/row_alpha_bits.h"

#include <new>

namespace velka {

bool RowAlphaBits::Allocate(int rows) {
    try {
        bits_.assign(static_cast<std::size_t>(rows), false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    set_count_ = 0;
    return true;
}

void RowAlphaBits::Set(int row, bool value) {
    // An unchanged value returns early, because counting it again would make set_count_ disagree
    // with the bits.
    if (row < 0 || row >= static_cast<int>(bits_.size()) || bits_[row] == value) return;
    bits_[row] = value;
    set_count_ += value ? 1 : -1;
}

bool RowAlphaBits::Get(int row) const {
    return row >= 0 && row < static_cast<int>(bits_.size()) && bits_[row];
}

}  // namespace velka
