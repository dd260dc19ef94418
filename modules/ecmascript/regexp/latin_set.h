#pragma once

#include <cstdint>

namespace velka {

class CharClassItem;

// A set of the characters below 256, one bit each.
struct LatinSet {
    uint64_t words[4] = {};

    void Add(unsigned c) { words[c >> 6] |= uint64_t{1} << (c & 63); }
    [[nodiscard]] bool Has(unsigned c) const { return ((words[c >> 6] >> (c & 63)) & 1) != 0; }
};

// The text characters below 256 that a class (its item, null for none, and
// whether it is negated) admits when matched with or without ignoreCase;
// with ignoreCase each is folded first, as the matcher folds the text.
LatinSet ClassLatinSet(CharClassItem* item, bool negated, bool ignore_case);

}  // namespace velka
