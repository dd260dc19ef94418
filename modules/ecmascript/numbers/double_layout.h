#pragma once

#include <cstdint>

namespace velka {

// IEEE 754 binary64: sign bit, 11-bit biased exponent (bias 1023), 52-bit
// fraction with an implicit leading 1 for normal numbers.
inline constexpr uint64_t kHiddenBit = uint64_t{1} << 52;
inline constexpr uint64_t kFractionMask = kHiddenBit - 1;

}  // namespace velka
