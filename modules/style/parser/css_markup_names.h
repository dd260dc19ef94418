#pragma once

namespace velka {

// The names of the markup that style sheets refer to: element types,
// attribute keys and named colours. They belong to the document tree; until
// its tables are linked here, every name answers "unknown", so selectors keep
// element and attribute names as text and colour names are not recognised.

// The element type of a tag name (256 to 360), or 255 when unknown.
int CssElementTypeOfName(const char16_t* name, int length);
// The attribute key of a name (10 to 150), or 216 when unknown.
int CssAttrKeyOfName(const char16_t* name, int length);
// A named colour's value with bit 0x2000000, or -1 when unknown.
int CssNamedColorValue(const char16_t* name, int length);

}  // namespace velka
