#pragma once

#include <cstdint>

namespace velka {

// The line-break class of every UTF-16 unit, from the table store's
// "linebreak-table" (one class byte per unit). Class bits: 1 a break may
// come before the character, 2 after it, 4 never before it, 8 never after
// it, 0x10 it stays with the character that follows. The table is taken at
// core start-up and given back at shut-down; main thread only.
class LineBreakTable {
public:
    static constexpr std::uint8_t kBreakBefore = 1;
    static constexpr std::uint8_t kBreakAfter = 2;
    static constexpr std::uint8_t kNoBreakBefore = 4;
    static constexpr std::uint8_t kNoBreakAfter = 8;
    static constexpr std::uint8_t kStaysWithNext = 0x10;

    // Takes the table from the global store; without one every lookup uses
    // the fallback rule.
    static void Load();
    static void Release();
    // The table's byte for a unit it covers; otherwise 2 (break after) for
    // the hyphens U+002D and U+2010 and 0 for every other unit.
    static std::uint8_t GetClass(char16_t character);
};

}  // namespace velka
