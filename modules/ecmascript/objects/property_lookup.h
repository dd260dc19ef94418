#pragma once

namespace velka {

// What a property read answers: the property was found (its value is
// stored), or the prototype chain ended without it. The reads of the
// embedding interface answer the same, or a negative status.
inline constexpr int kPropertyFound = 0;
inline constexpr int kPropertyAbsent = 1;

}  // namespace velka
