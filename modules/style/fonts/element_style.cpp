/*
 * Creates default style records and manages the font description that each one owns. Create fills
 * in the spacings and passes the font through SetFont, which copies the description, so the caller
 * keeps its own.
 */
#include "style/fonts/element_style.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/status.h"

namespace velka {

void ElementStyleFont::Clear() {
    *this = ElementStyleFont();
    // The member's default is -1, so the 0 promised for a cleared font has to be set separately.
    font_number = 0;
}

ElementStyle* ElementStyle::Create(const int (&spacing)[kSpacingCount], int italic, int bold,
                                   const FontDescription* description, int color, int relative_size,
                                   int underline, int line_through) {
    auto* style = new (std::nothrow) ElementStyle();
    if (!style) return nullptr;
    std::copy(std::begin(spacing), std::end(spacing), style->spacing);
    style->font = ElementStyleFont();
    ElementStyleFont font;
    font.italic = italic;
    font.bold = bold;
    // The const is cast away only to fit the field; SetFont reads the description and doesn't
    // change or keep it.
    font.description = const_cast<FontDescription*>(description);
    font.relative_size = relative_size;
    font.color = color;
    font.underline = underline;
    font.line_through = line_through;
    if (style->SetFont(font) < 0) {
        delete style;
        return nullptr;
    }
    return style;
}

ElementStyle::~ElementStyle() {
    delete font.description;
}

int ElementStyle::SetFont(const ElementStyleFont& source) {
    FontDescription* own = font.description;
    if (!source.description) {
        delete own;
        own = nullptr;
    } else if (!own) {
        own = new (std::nothrow) FontDescription(kDefaultFontDescription);
        if (!own) return kStatusOutOfMemory;
    }
    // Skipped when the source already points to the own description, which would be assigned to
    // itself.
    if (own && own != source.description) own->Assign(*source.description);
    font = source;
    // The assignment above also copied the source's pointer. Putting the own one back keeps two
    // owners from freeing the same description.
    font.description = own;
    font.font_number = own ? own->font_number : -1;
    return kStatusOk;
}

}  // namespace velka
