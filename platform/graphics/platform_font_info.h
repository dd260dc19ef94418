#pragma once

#include <bitset>
#include <cstdint>

#include "core/text/uni_string.h"

namespace velka {

// One entry of the style subsystem's platform font list, as the font manager
// describes a face.
struct PlatformFontInfo {
    UniString face_name;
    // Unicode ranges 0 to 128 in the OS/2 ulUnicodeRange numbering.
    std::bitset<129> unicode_ranges;
    // Bit w set: the face can be drawn at weight w (1 to 9, in hundreds).
    int weights = 0;
    int fixed_pitch = 0;
    // Four words the font manager sets to 1, 0, 1, 0 and one it sets to 1;
    // their meaning belongs to the style subsystem.
    int owner_words[4] = {};
    int owner_flag = 0;
    // 1 roman, 2 swiss, 0 any other.
    int family_kind = 0;
    int face_index = 0;
    // The face is for vertical text (its name begins with "@").
    int vertical = 0;
    int simplified_chinese = 0;
    int traditional_chinese = 0;
    int japanese = 0;
    std::uint8_t simplified_chinese_rank = 0;
    std::uint8_t traditional_chinese_rank = 0;
    std::uint8_t japanese_rank = 0;

    // Back to the empty record.
    void Clear();
};

}  // namespace velka
