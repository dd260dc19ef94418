#pragma once

#include <string>

namespace velka {

class CssDeclaration;

// How a shorthand's value is written back from its longhands.
enum class ShorthandMode : int {
    // Each present longhand in order, a space apart.
    kList,
    // Width, style and colour, each only when the four sides agree.
    kBorder,
    // Top, right, bottom and left, shortened where sides repeat; only when
    // all four are present.
    kFourSides,
    // Style, variant, weight, size with "/line-height", then the family.
    kFont,
};

// The longhands of a shorthand, in the order its value is written.
struct ShorthandLonghands {
    const int* properties = nullptr;
    int count = 0;
    ShorthandMode mode = ShorthandMode::kList;
};

// The longhands of the property; a count of 0 for a property that is no
// shorthand.
ShorthandLonghands GetShorthandLonghands(int property);

// Whether a declaration holds its property's initial value, as far as
// writing shorthands is concerned: the initial keywords of the outline,
// border, background and list longhands, and a background position of 0% 0%.
bool IsInitialValue(const CssDeclaration& declaration);

// Writes the shorthand's value from its longhands' declarations, given in
// the shorthand's order (null for a missing one): first leaving out
// longhands at their initial values; when that writes nothing though some
// were left out, with them. Nothing when no longhand is present. Throws
// std::bad_alloc when the text cannot grow.
void WriteShorthandValue(std::u16string& out, const ShorthandLonghands& shorthand,
                         const CssDeclaration* const* longhands);

}  // namespace velka
