/*
 * Converts three groups of style properties between separate fields and the single 32-bit value a
 * hint carries. For each group, Unpack and Pack name the same start bit and width for a field, and
 * the two must be changed together or values will be read back from the wrong bits. The ranges
 * adjoin without overlapping, so widening one field means moving those above it.
 */
#include "style/cascade/hint_formats.h"

namespace velka {

// The fields fill bits 0 to 30, which leaves bit 31 unused. A field's codes, including its
// not-given code, must fit its width: display has 5 bits and so holds 0 to 31.
BoxHintFields BoxHintFields::Unpack(std::int32_t value) {
    BoxHintFields box;
    box.decoration = static_cast<int>(HintBits(value, 0, 5));
    box.text_align = static_cast<int>(HintBits(value, 5, 3));
    box.float_side = static_cast<int>(HintBits(value, 8, 3));
    box.display = static_cast<int>(HintBits(value, 11, 5));
    box.visibility = static_cast<int>(HintBits(value, 16, 2));
    box.white_space = static_cast<int>(HintBits(value, 18, 3));
    box.clear = static_cast<int>(HintBits(value, 21, 3));
    box.overflow = static_cast<int>(HintBits(value, 24, 3));
    box.position = static_cast<int>(HintBits(value, 27, 3));
    box.border_box = HintBits(value, 30, 1);
    return box;
}

// border_box is a bool and takes a single bit, written as 1 or 0.
std::int32_t BoxHintFields::Pack() const {
    return static_cast<std::int32_t>(PutHintBits(decoration, 0, 5) | PutHintBits(text_align, 5, 3) |
                                     PutHintBits(float_side, 8, 3) | PutHintBits(display, 11, 5) |
                                     PutHintBits(visibility, 16, 2) | PutHintBits(white_space, 18, 3) |
                                     PutHintBits(clear, 21, 3) | PutHintBits(overflow, 24, 3) |
                                     PutHintBits(position, 27, 3) | PutHintBits(border_box ? 1 : 0, 30, 1));
}

// These fields use all 32 bits. The 9 bits of size hold 0 to 511, and the 10 bits of family 0 to
// 1023.
FontHintFields FontHintFields::Unpack(std::int32_t value) {
    FontHintFields font;
    font.weight = static_cast<int>(HintBits(value, 0, 4));
    font.style = static_cast<int>(HintBits(value, 4, 3));
    font.variant = static_cast<int>(HintBits(value, 7, 2));
    font.size = static_cast<int>(HintBits(value, 9, 9));
    font.unit_index = static_cast<int>(HintBits(value, 18, 4));
    font.family = static_cast<int>(HintBits(value, 22, 10));
    return font;
}

// Family reaches the top bit, so a family of 512 or more makes the packed value negative; that is
// a normal value, not an error mark.
std::int32_t FontHintFields::Pack() const {
    return static_cast<std::int32_t>(PutHintBits(weight, 0, 4) | PutHintBits(style, 4, 3) |
                                     PutHintBits(variant, 7, 2) | PutHintBits(size, 9, 9) |
                                     PutHintBits(unit_index, 18, 4) | PutHintBits(family, 22, 10));
}

// Only bits 0 to 18 are used here, so there is room for further fields above list_type.
TableListHintFields TableListHintFields::Unpack(std::int32_t value) {
    TableListHintFields fields;
    fields.text_transform = static_cast<int>(HintBits(value, 0, 3));
    fields.table_layout = static_cast<int>(HintBits(value, 3, 2));
    fields.caption_side = static_cast<int>(HintBits(value, 5, 3));
    fields.border_collapse = static_cast<int>(HintBits(value, 8, 2));
    fields.empty_cells = static_cast<int>(HintBits(value, 10, 2));
    fields.list_position = static_cast<int>(HintBits(value, 12, 2));
    fields.list_type = static_cast<int>(HintBits(value, 14, 5));
    return fields;
}

std::int32_t TableListHintFields::Pack() const {
    return static_cast<std::int32_t>(PutHintBits(text_transform, 0, 3) | PutHintBits(table_layout, 3, 2) |
                                     PutHintBits(caption_side, 5, 3) | PutHintBits(border_collapse, 8, 2) |
                                     PutHintBits(empty_cells, 10, 2) | PutHintBits(list_position, 12, 2) |
                                     PutHintBits(list_type, 14, 5));
}

}  // namespace velka
