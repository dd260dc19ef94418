#pragma once

namespace velka {

// The names of the markup that style sheets refer to, from the document
// tree's tables: element types and attribute keys of HTML, and named colours.

// The element type of a tag name in the kind of the namespace (HTML for any
// namespace, a negative index): HTML 256 to 360, WML 256 to 270; 255 when
// unknown, or in a namespace of another kind.
int CssElementTypeOfName(const char16_t* name, int length, int namespace_index);
// The attribute key of an HTML attribute name (10 to 150), or 216 when
// unknown.
int CssAttrKeyOfName(const char16_t* name, int length);
// A named colour's value with bit 0x2000000, or -1 when unknown.
int CssNamedColorValue(const char16_t* name, int length);

}  // namespace velka
