#pragma once

#include <cstdint>

#include "style/cascade/border_properties.h"
#include "style/style_allocated.h"

namespace velka {

class CssDeclaration;

// What the root level of a layout pass takes from the view: its visible
// size, the current text colour, font number and font size of its drawing
// device.
struct CascadeRootFacts {
    int visible_width = 0;
    int visible_height = 0;
    std::int32_t color = -1;
    int font_number = -1;
    int font_size = -1;
};

// The computed properties of one element, resolved to document pixels,
// keyword codes and colour values: what layout, painting and the scripts'
// computed style read. A flat value, copied whole; the declarations and
// texts it points to belong to the style sheets.
struct CascadedProps : public StyleAllocated {
    // Auto and unset marks.
    static constexpr std::int16_t kAuto16 = static_cast<std::int16_t>(0x8000);
    static constexpr std::int32_t kAuto32 = static_cast<std::int32_t>(0x80000000u);
    static constexpr std::int32_t kAutoZIndex = static_cast<std::int32_t>(0x80000001u);
    static constexpr std::int32_t kNormalLineHeight = 0x7fffffff;

    // Fills the record with the initial values and copies the inherited
    // fields from the parent (or gives them their initial values without
    // one); the root level takes its size, colour and font from the view.
    void Reset(const CascadedProps* parent, const CascadeRootFacts* root);

    // A record from the pool of spare records, or a new one (counted in the
    // document memory); null when memory runs out.
    static CascadedProps* Take();
    // Back to the pool (at most 20 records; the rest are freed). Null is
    // ignored.
    static void Give(CascadedProps* record);
    static void FreePool();
    static int PoolSize();

    std::int32_t line_height;
    std::int16_t text_decoration;
    std::int16_t text_transform;
    std::int16_t text_indent;
    std::int16_t text_align;
    std::int16_t vertical_align_offset;
    std::int16_t vertical_align;
    std::int16_t font_variant;
    std::int16_t align_attribute;
    std::int16_t letter_spacing;
    std::int32_t word_spacing;
    std::int16_t list_style_type;
    std::int16_t list_style_position;
    const char16_t* list_style_image;
    std::int16_t float_side;
    std::int16_t display;
    std::int16_t clear;
    std::int16_t visibility;
    std::int16_t position;
    std::int32_t top;
    std::int16_t left;
    std::int16_t right;
    std::int32_t bottom;
    std::int32_t z_index;
    std::int16_t overflow;
    std::int16_t white_space;
    std::int16_t table_layout;
    std::int16_t caption_side;
    std::int16_t margin_top, margin_left, margin_right, margin_bottom;
    std::int16_t padding_top, padding_left, padding_right, padding_bottom;
    std::int16_t width;
    std::int32_t height;
    std::int16_t box_sizing;
    std::int16_t min_width;
    std::int16_t max_width;
    std::int16_t min_height;
    std::int16_t max_height;
    std::int16_t available_width;
    std::int32_t color;
    std::int16_t font_weight;
    std::int16_t font_style;
    std::int16_t font_number;
    std::int16_t font_size;
    std::int16_t specified_font_size;
    std::int16_t mode_base_font_size;
    BorderProperties border;
    std::int16_t outline_width;
    std::int16_t outline_style;
    std::int32_t outline_color;
    std::int32_t cursor;
    std::int16_t border_collapse;
    std::int16_t border_spacing_x, border_spacing_y;
    std::int16_t empty_cells;
    BackgroundProperties background;
    std::int32_t containing_width;
    std::int32_t containing_height;
    std::int16_t font_ascent, font_descent, font_internal_leading, font_average_char_width;
    std::int16_t parent_ascent, parent_descent, parent_internal_leading;
    std::int32_t backdrop_color;
    std::int32_t has_after_rules, has_before_rules, has_first_letter_rules, has_first_line_rules;
    std::int32_t inside_first_line;
    std::int16_t inherited_align;
    std::int16_t table_rules;
    std::int32_t specified_flags;
    std::int16_t page_break_before, page_break_after;
    std::int16_t page_break_inside;
    std::int16_t orphans, widows;
    const char16_t* page;
    std::int16_t clip_left, clip_right;
    std::int32_t clip_top, clip_bottom;
    const CssDeclaration* content;
    const CssDeclaration* counter_reset;
    const CssDeclaration* counter_increment;
    const CssDeclaration* quotes;
    const CssDeclaration* replace;
    std::int16_t marquee_direction;
    std::int32_t marquee_loop;
    std::int16_t marquee_speed;
    std::int16_t marquee_style;
};

// Every border side whose colour is not set gets light grey (0xC8C8C8).
void SetDefaultBorderColors(CascadedProps& record);

// The line height of a record in pixels: "normal" is the font's ascent plus
// descent, a multiplier scales the font height without its internal leading,
// anything else counts thousandths of a pixel.
std::int16_t ResolveLineHeight(const CascadedProps& record);

}  // namespace velka
