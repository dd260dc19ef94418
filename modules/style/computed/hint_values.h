#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

// One numeric value read back from a style hint.
struct HintNumber {
    enum Kind { kValue, kInherit, kAuto, kSkin, kNotGiven };

    Kind kind = kNotGiven;
    int value = 0;
    int unit_index = 0;
    bool percentage = false;
    bool hundredths = false;

    bool IsLength() const { return kind == kValue; }
};

// Value k (0 to 3) of a compact quad, of a pair (0 or 1) and of a single.
HintNumber QuadNumber(const HintEntry& hint, int k);
HintNumber PairNumber(const HintEntry& hint, int k);
HintNumber SingleNumber(const HintEntry& hint);

}  // namespace velka
