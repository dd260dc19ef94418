#pragma once

#include <cstddef>

namespace velka {

// Lower- or upper-cases UTF-16 text in place, one code unit at a time.
void ToLowerCaseInPlace(char16_t* chars, size_t count);
void ToUpperCaseInPlace(char16_t* chars, size_t count);

}  // namespace velka
