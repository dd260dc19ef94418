#pragma once

#include <string>

namespace velka {

class CssDeclaration;
class CssDeclarationList;

// Declarations written back as CSS text, for the text of a STYLE attribute
// and the style objects of scripts. Every writer appends to the text and
// throws std::bad_alloc when it cannot grow.

// The value of one declaration, with a space before it when asked.
void WriteCssValue(std::u16string& out, const CssDeclaration& declaration, bool space_before);
// The lower-case name of the property followed by ": ".
void WriteCssPropertyName(std::u16string& out, int property);
// The text in double quotes, a double quote inside written as \".
void WriteCssQuotedString(std::u16string& out, const char16_t* text);
// A number as "%0.0f" when whole, else "%0.2f", then the unit's suffix;
// unit 277 writes the border-width keyword of the whole number instead.
void WriteCssNumber(std::u16string& out, float number, int unit, bool space_before);
// Colour, outline-colour, background-colour and the four border colours.
bool IsColorProperty(int property);

// Each declaration as its name, ": " and its value, separated by "; ":
// 0, or -2 when memory ran out (the text keeps what was written).
[[nodiscard]] int WriteCssDeclarationList(const CssDeclarationList* list, std::u16string& out);

}  // namespace velka
