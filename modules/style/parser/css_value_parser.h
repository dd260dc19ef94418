#pragma once

namespace velka {

class CssDeclarationList;
class CssParser;
class UrlHandle;

// Turns the terms of one declaration, collected by the parser, into
// declarations appended to the list: 0 when done (or the property is
// accepted and ignored), 1 when the value is rejected (nothing appended),
// 2 when out of memory. Every declaration built gets the important flag.
[[nodiscard]] int ParseCssPropertyValue(CssParser* parser, CssDeclarationList* list, const UrlHandle* base_url, int property,
                          bool important);

}  // namespace velka

namespace velka {

// The properties that a restricted sheet (author style in a small-screen
// mode that allows only colours) keeps: colour, float and the backgrounds.
bool IsRestrictedStyleProperty(int property);

}  // namespace velka
