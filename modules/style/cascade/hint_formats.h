#pragma once

#include <cstdint>

namespace velka {

// The packed formats of the style hints: the builder packs the winners of
// an element's cascade into these words, the decoder unpacks them.

// The field of `width` bits at `shift` of a packed word, and a field placed
// there (cut to its width).
constexpr std::uint32_t HintBits(std::int32_t value, int shift, int width) {
    return (static_cast<std::uint32_t>(value) >> shift) & ((1u << width) - 1);
}

constexpr std::uint32_t PutHintBits(int field, int shift, int width) {
    return (static_cast<std::uint32_t>(field) & ((1u << width) - 1)) << shift;
}

// Colour markers inside hints.
inline constexpr int kHintColorNotGiven = 0x3000000;
inline constexpr int kHintColorInherit = 0x4000000;
// The colour a border shorthand gives its sides when it names none.
inline constexpr int kHintColorShorthandNotGiven = 0x5000000;

// Font hint fields: weight, style, variant, size, size unit, family.
struct FontHintFields {
    static constexpr int kWeightInherit = 0, kWeightBolder = 10, kWeightLighter = 11, kWeightNotGiven = 12;
    static constexpr int kSizeNotGiven = 508, kSizeSmaller = 509, kSizeLarger = 510, kSizeInherit = 511;
    static constexpr int kFamilyInherit = 1022, kFamilyNotGiven = 1023;

    int weight;
    int style;
    int variant;
    int size;
    int unit_index;
    int family;

    static FontHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Box hint fields (code 1): small codes of the keyword groups.
struct BoxHintFields {
    int decoration;  // bit set of 1 underline, 2 line-through, 4 overline, 8 blink; 16 inherit
    int text_align;
    int float_side;
    int display;
    int visibility;
    int white_space;
    int clear;
    int overflow;
    int position;
    bool border_box;

    static BoxHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Table and list hint fields (code 42).
struct TableListHintFields {
    int text_transform;
    int table_layout;
    int caption_side;
    int border_collapse;
    int empty_cells;
    int list_position;
    int list_type;

    static TableListHintFields Unpack(std::int32_t value);
    std::int32_t Pack() const;
};

// Box hint: the text-decoration bits were given (flag bit 1), so that a
// box hint without them leaves the element's own decoration alone.
inline constexpr int kBoxHintDecorationGiven = 0x2;
// Box hint value: border-box sizing (bit 30).
inline constexpr std::uint32_t kBoxHintBorderBox = 1u << 30;

// Paged-media hint flags: "inherit" for orphans and widows.
inline constexpr int kPagedHintOrphansInherit = 0x1;
inline constexpr int kPagedHintWidowsInherit = 0x2;

// Marquee loop counts: the default, and the count that stands for endless
// ("infinite", and numbers out of range).
inline constexpr int kMarqueeDefaultLoop = 8;
inline constexpr int kMarqueeEndlessLoop = 0x7fffffe;

}  // namespace velka
