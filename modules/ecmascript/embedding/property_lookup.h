#pragma once

namespace velka {

// What a property read of the embedding interface answers: the property
// was found (its value is stored), or the prototype chain ended without it;
// some reads answer a negative status as well.
inline constexpr int kPropertyFound = 0;
inline constexpr int kPropertyAbsent = 1;

}  // namespace velka
