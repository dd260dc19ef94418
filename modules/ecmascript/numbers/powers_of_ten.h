#pragma once

namespace velka {

// 10^0 to 10^22: every power of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^(16 * 2^i), selected by the bits of an exponent divided by 16.
inline constexpr double kLargePowersOfTen[] = {1e16, 1e32, 1e64, 1e128, 1e256};

// The scale of the last small power: 10^-256 alone would push products of
// the smallest inputs below the normal range.
inline constexpr int kSmallPowerScale = 106;

// 10^-(16 * 2^i); the last one multiplied by 2^kSmallPowerScale.
inline constexpr double kSmallPowersOfTen[] = {1e-16, 1e-32, 1e-64, 1e-128,
                                               1e-256 * 81129638414606681695789005144064.0};

}  // namespace velka
