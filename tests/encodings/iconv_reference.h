#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "converter_harness.h"

namespace velka::test {

// Converts with the C library's iconv; fails the test when it cannot.
Bytes IconvConvert(const char* from, const char* to, const Bytes& input);

// Random text mixing ASCII, Latin, Cyrillic, CJK, Hangul and characters
// beyond the BMP, as little-endian UTF-16.
Bytes MixedText(std::mt19937& random, std::size_t characters);

}  // namespace velka::test
