#pragma once

namespace velka {

// The first position from `from` up to `end` (exclusive) where the text
// holds `unit`, or `end`. Eight units are compared at a time.
[[nodiscard]] int FindUnit(const char16_t* text, int from, int end, char16_t unit);

// The first position from `from` up to `end` (exclusive) where the text
// holds `unit` or any unit of 256 or above, or `end`.
[[nodiscard]] int FindUnitOrWide(const char16_t* text, int from, int end, char16_t unit);

// The first position from `from` on where `needle` (`needle_length` > 0
// units) lies wholly inside the first `end` units of the text, or -1.
[[nodiscard]] int FindUnits(const char16_t* text, int from, int end, const char16_t* needle, int needle_length);

}  // namespace velka
