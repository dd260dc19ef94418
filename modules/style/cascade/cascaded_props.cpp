/*
 * Fills, recycles and reads the flat records that hold one element's computed properties. A record
 * is obtained with Take, which may return one still holding an earlier element's values, so Reset
 * has to run before its fields are read. Reset works in layers: initial values, then the view's
 * facts, then the inherited fields. Give returns the record to a small global stack of spares. The
 * two free functions at the end read marks that Reset leaves, such as -1 for a colour not set.
 */
#include "style/cascade/cascaded_props.h"

#include <cstdlib>
#include <new>

#include "core/memory/memory_manager.h"
#include "platform/graphics/color_value.h"
#include "style/vocabulary/css_keyword_list.h"

namespace velka {

namespace {

constexpr int kMaxPooledRecords = 20;
constexpr std::int32_t kDefaultBorderColor = 0xC8C8C8;

// Used as a stack: the entries below GlobalPooledRecords are spare records owned by the pool, and
// the last one given is the first taken. Entries from that index up are stale and must not be
// read.
CascadedProps* GlobalRecordPool[kMaxPooledRecords];
int GlobalPooledRecords = 0;

// The manager can be absent, and then nothing is counted. A record is counted when it is created
// and uncounted when it is deleted, so spare records in the pool stay counted.
void CountMemory(std::size_t bytes) {
    if (GlobalMemoryManager) GlobalMemoryManager->AddUsed(static_cast<std::uint32_t>(bytes), false);
}

void UncountMemory(std::size_t bytes) {
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(static_cast<std::uint32_t>(bytes));
}

}  // namespace

// The parent must be another record than this one: the initial values are written first and would
// wipe the fields to be inherited. A new field needs its initial value here, or a pooled record
// would carry over the value of its previous user.
void CascadedProps::Reset(const CascadedProps* parent, const CascadeRootFacts* root) {
    line_height = kNormalLineHeight;
    text_decoration = 0;
    text_transform = 0;
    text_indent = 0;
    text_align = kCssKeywordLeft;
    vertical_align_offset = 0;
    vertical_align = kCssKeywordBaseline;
    font_variant = kCssKeywordNormal;
    align_attribute = 0;
    letter_spacing = 0;
    word_spacing = 0;
    list_style_type = kCssKeywordDisc;
    list_style_position = kCssKeywordOutside;
    list_style_image = nullptr;
    float_side = kCssKeywordNone;
    display = kCssKeywordInline;
    clear = kCssKeywordNone;
    visibility = kCssKeywordVisible;
    position = kCssKeywordStatic;
    // Vertical positions and the height use the 32-bit auto mark, horizontal ones and the width
    // the 16-bit mark. The marks are not interchangeable: kAuto16 stored in a 32-bit field becomes
    // -32768 and no longer equals kAuto32.
    top = kAuto32;
    left = kAuto16;
    right = kAuto16;
    bottom = kAuto32;
    z_index = kAutoZIndex;
    overflow = kCssKeywordVisible;
    white_space = kCssKeywordNormal;
    table_layout = kCssKeywordAuto;
    caption_side = kCssKeywordTop;
    margin_top = margin_left = margin_right = margin_bottom = 0;
    padding_top = padding_left = padding_right = padding_bottom = 0;
    width = kAuto16;
    height = kAuto32;
    box_sizing = kCssKeywordContentBox;
    min_width = 0;
    max_width = -1;
    min_height = 0;
    max_height = -1;
    available_width = 0;
    color = -1;
    font_weight = 4;
    font_style = 1;
    font_number = -1;
    font_size = specified_font_size = mode_base_font_size = -1;
    for (BorderSide* side : border.Sides()) {
        side->width = 3;
        side->style = kCssKeywordNone;
        // -1 lies outside the 24-bit colour range; SetDefaultBorderColors later looks for exactly
        // this mark.
        side->color = -1;
    }
    outline_width = 3;
    outline_style = kCssKeywordNone;
    outline_color = kInvertColor;
    cursor = 20;
    border_collapse = kCssKeywordSeparate;
    border_spacing_x = border_spacing_y = 0;
    // CSS starts at "show"; tables of pages outside standards mode hide
    // their empty cells through the TABLE defaults.
    empty_cells = kCssKeywordShow;
    background.Reset();
    containing_width = containing_height = 0;
    font_ascent = font_descent = font_internal_leading = font_average_char_width = 0;
    parent_ascent = parent_descent = parent_internal_leading = 0;
    backdrop_color = -1;
    has_after_rules = has_before_rules = has_first_letter_rules = has_first_line_rules = 0;
    inside_first_line = 0;
    inherited_align = 0;
    table_rules = 0;
    specified_flags = 0;
    page_break_before = page_break_after = page_break_inside = kCssKeywordAuto;
    orphans = widows = 2;
    page = nullptr;
    clip_left = clip_right = kAuto16;
    clip_top = clip_bottom = kAuto32;
    content = counter_reset = counter_increment = quotes = replace = nullptr;
    marquee_direction = 128;
    marquee_loop = 8;
    marquee_speed = 85;
    marquee_style = kCssKeywordScroll;

    // When root and parent are both given, the parent block below overwrites the colour, font and
    // available width set here, while width, height and the containing sizes stay those of the
    // view.
    if (root) {
        width = static_cast<std::int16_t>(root->visible_width);
        containing_width = root->visible_width;
        available_width = static_cast<std::int16_t>(root->visible_width);
        height = root->visible_height;
        containing_height = root->visible_height;
        // Masking keeps the result in 0 to 0xFFFFFF, so it cannot equal the -1 mark; a root colour
        // of -1 becomes 0xFFFFFF.
        color = root->color & 0xFFFFFF;
        font_number = static_cast<std::int16_t>(root->font_number);
        // The sign is dropped, so a device font size of -16 gives 16 in all three fields.
        font_size = specified_font_size = mode_base_font_size = static_cast<std::int16_t>(std::abs(root->font_size));
    }
    // Fields not copied below, such as display, margins, background and text_decoration, keep the
    // values set above.
    if (!parent) return;
    line_height = parent->line_height;
    text_transform = parent->text_transform;
    text_indent = parent->text_indent;
    text_align = parent->text_align;
    font_variant = parent->font_variant;
    letter_spacing = parent->letter_spacing;
    word_spacing = parent->word_spacing;
    list_style_type = parent->list_style_type;
    list_style_position = parent->list_style_position;
    // Only the pointer is copied, as with page and quotes below, so parent and child share the
    // same text.
    list_style_image = parent->list_style_image;
    visibility = parent->visibility;
    white_space = parent->white_space;
    caption_side = parent->caption_side;
    available_width = parent->available_width;
    color = parent->color;
    font_weight = parent->font_weight;
    font_style = parent->font_style;
    font_number = parent->font_number;
    font_size = parent->font_size;
    specified_font_size = parent->specified_font_size;
    mode_base_font_size = parent->mode_base_font_size;
    cursor = parent->cursor;
    border_collapse = parent->border_collapse;
    border_spacing_x = parent->border_spacing_x;
    border_spacing_y = parent->border_spacing_y;
    empty_cells = parent->empty_cells;
    table_rules = parent->table_rules;
    page_break_inside = parent->page_break_inside;
    orphans = parent->orphans;
    widows = parent->widows;
    page = parent->page;
    quotes = parent->quotes;
}

// A pooled record is not counted again, because its bytes stayed counted while it was spare.
CascadedProps* CascadedProps::Take() {
    if (GlobalPooledRecords > 0) return GlobalRecordPool[--GlobalPooledRecords];
    auto* record = new (std::nothrow) CascadedProps();
    if (record) CountMemory(sizeof(CascadedProps));
    return record;
}

// The caller gives up the record here. Giving the same record twice would put it in the pool
// twice, and Take would then hand it to two users.
void CascadedProps::Give(CascadedProps* record) {
    if (!record) return;
    if (GlobalPooledRecords == kMaxPooledRecords) {
        UncountMemory(sizeof(CascadedProps));
        delete record;
        return;
    }
    GlobalRecordPool[GlobalPooledRecords++] = record;
}

// Frees only the spare records. Those still in use are untouched, and giving them back later fills
// the pool again.
void CascadedProps::FreePool() {
    while (GlobalPooledRecords > 0) {
        UncountMemory(sizeof(CascadedProps));
        delete GlobalRecordPool[--GlobalPooledRecords];
    }
}

int CascadedProps::PoolSize() { return GlobalPooledRecords; }

void SetDefaultBorderColors(CascadedProps& record) {
    for (BorderSide* side : record.border.Sides())
        if (side->color == -1) side->color = kDefaultBorderColor;
}

std::int16_t ResolveLineHeight(const CascadedProps& record) {
    // This test has to come before the last case, which would otherwise divide the mark as if it
    // were a length.
    if (record.line_height == CascadedProps::kNormalLineHeight)
        return static_cast<std::int16_t>(record.font_ascent + record.font_descent);
    // Multipliers are stored negated and in thousandths. With ascent 15, descent 4, internal
    // leading 3 and line_height -1500, the height is 16 and the result 16 * 1500 / 1000 = 24. The
    // product is formed in 64 bits so that it cannot overflow before the division.
    if (record.line_height < 0) {
        std::int64_t height = record.font_ascent + record.font_descent - record.font_internal_leading;
        return static_cast<std::int16_t>(height * -static_cast<std::int64_t>(record.line_height) / 1000);
    }
    // The division drops the fraction: 18500 gives 18 pixels.
    return static_cast<std::int16_t>(record.line_height / 1000);
}

}  // namespace velka
