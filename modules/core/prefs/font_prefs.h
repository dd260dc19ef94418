#pragma once

#include <cstdint>

#include "core/prefs/font_description.h"
#include "core/text/uni_string.h"

namespace velka {

// The eleven element styles whose fonts "velka.ini" sets, in table order.
// The style id is an element type or a form-control kind.
inline constexpr int kStyleFontCount = 11;

// Which face a style takes by default.
enum class StyleFace { kSystem, kCourierNew, kArial };

struct StyleFontRow {
    int style_id;
    const char16_t* font_section;
    int point_size;      // the default height is minus the height of this many points
    int height_adjust;   // ... plus this
    int default_weight;  // "Weight", in the file's units
    StyleFace face;
};

extern const StyleFontRow kStyleFontTable[kStyleFontCount];

// A colour of a colour section and its default, red in the low byte.
struct ColorPrefRow {
    const char16_t* section;
    std::uint32_t default_color;
};

enum ColorPref : int { kColorWinBarAttention, kColorLink, kColorVisitedLink, kColorBackground, kColorPrefCount };

extern const ColorPrefRow kColorPrefTable[kColorPrefCount];

// The generic font families of style sheets: key of section "CSS Generic
// Font Family" and the CSS family name, index 0 to 4.
inline constexpr int kGenericFamilyCount = 5;

struct GenericFamilyRow {
    const char* key;
    const char16_t* css_name;
};

extern const GenericFamilyRow kGenericFamilyTable[kGenericFamilyCount];

inline constexpr std::uint32_t MakeColor(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}

// The default look of documents: the style fonts and colours, the link and
// background colours, the generic family faces and a few display values.
struct FontPrefs {
    FontDescription style_fonts[kStyleFontCount];
    // Every style colour is 0: no colour section is read.
    std::uint32_t style_colors[kStyleFontCount] = {};
    // Indexed by ColorPref; the values the readers replace.
    std::uint32_t colors[kColorPrefCount] = {0, MakeColor(0, 0, 232), MakeColor(80, 24, 136),
                                             MakeColor(192, 192, 192)};
    UniString generic_families[kGenericFamilyCount];
    std::uint16_t scale = 100;       // percent
    std::uint16_t wbmp_scale = 200;  // percent
    std::uint8_t avoid_flicker = 0;
    int underline_list_items = 0;
};

}  // namespace velka
