/*
 * Passes the cascade's font questions on to the style table. The two style lookups also flatten a
 * stored record into the plain margin, colour and font values of ElementStyleDefaults, so the
 * caller needs no access to the record itself.
 */
#include "style/fonts/style_table_queries.h"

#include <cstdlib>

#include "style/fonts/style_table.h"

namespace velka {

namespace {

// Places of the margins among a default style's six spacing values: the
// first two are the left and right margins, the last two the top and
// bottom ones.
constexpr int kSpacingLeft = 0;
constexpr int kSpacingRight = 1;
constexpr int kSpacingTop = 4;
constexpr int kSpacingBottom = 5;
constexpr int kBoldWeight = 7;

ElementStyleDefaults DefaultsOf(const ElementStyle& style) {
    ElementStyleDefaults out;
    out.margin_left = style.spacing[kSpacingLeft];
    out.margin_right = style.spacing[kSpacingRight];
    out.margin_top = style.spacing[kSpacingTop];
    out.margin_bottom = style.spacing[kSpacingBottom];
    const ElementStyleFont& font = style.font;
    out.color = font.color;
    // Without a description none of the font fields is set, and they keep what
    // ElementStyleDefaults starts with.
    if (const FontDescription* description = font.description) {
        out.has_font = true;
        // The sign of the stored size is dropped: -16 and 16 both give 16.
        out.font_size = std::abs(description->size);
        out.size_is_relative = font.relative_size != 0;
        // The record's bold flag overrides the description: weight 4 with bold set gives 7.
        out.weight = font.bold ? kBoldWeight : description->weight;
        out.italic = font.italic || description->italic;
        out.font_number = font.font_number;
    }
    return out;
}

}  // namespace

int StyleTableQueries::GetFontSizeForIndex(int index) const { return table_->GetFontSizeForIndex(nullptr, index); }

int StyleTableQueries::FindFamilyFont(const char16_t* name, int length) const {
    return table_->FindFamilyFont(name, length);
}

bool StyleTableQueries::IsValidFontNumber(int number) const { return table_->IsValidFontNumber(number) != 0; }

int StyleTableQueries::GetRelativeWeight(int number, int weight, bool bolder) const {
    return table_->GetRelativeWeight(number, weight, bolder);
}

int StyleTableQueries::StepFontSize(int size, bool smaller) const { return table_->StepFontSize(size, smaller); }

bool StyleTableQueries::GetElementStyle(int type, ElementStyleDefaults& out) const {
    // The table answers an empty slot with its shared blank record, which would pass for a real
    // default without this check.
    if (!table_->HasElementStyle(type)) return false;
    out = DefaultsOf(*table_->GetElementStyle(type));
    return true;
}

bool StyleTableQueries::GetExtraStyle(int index, ElementStyleDefaults& out) const {
    out = DefaultsOf(*table_->GetExtraStyle(index));
    return true;
}

}  // namespace velka
