#pragma once

#include "core/prefs/font_description.h"

namespace velka {

// The font part of a default style: italic and bold marks, the font
// description (owned, or none), whether the size is relative, the colour (a
// style colour value, -1 for none), underline and line-through marks, and
// the font number (-1 for none).
struct ElementStyleFont {
    int italic = 0;
    int bold = 0;
    FontDescription* description = nullptr;
    int relative_size = 0;
    int color = -1;
    int underline = 0;
    int line_through = 0;
    int font_number = -1;

    // Everything 0 but the colour, -1; the description is forgotten, not
    // freed.
    void Clear();
};

// The built-in default style of an element type: six spacing values (the
// default margins and spacings) and a font specification.
class ElementStyle {
public:
    static constexpr int kSpacingCount = 6;

    // The blank record: spacings 0, font cleared.
    ElementStyle() { font.Clear(); }

    // A record with a copy of the font specification's description (none
    // without a specification), or null when memory runs out.
    static ElementStyle* Create(const int (&spacing)[kSpacingCount], int italic, int bold,
                                const FontDescription* description, int color, int relative_size, int underline,
                                int line_through);
    ~ElementStyle();
    ElementStyle(const ElementStyle&) = delete;
    ElementStyle& operator=(const ElementStyle&) = delete;

    // Takes over a font specification: the own description is freed when
    // the new one has none, made when it has one and there was none, then
    // assigned; the font number follows the description's. 0, or -2 when a
    // description cannot be made.
    [[nodiscard]] int SetFont(const ElementStyleFont& source);

    int spacing[kSpacingCount] = {};
    ElementStyleFont font;
};

}  // namespace velka
