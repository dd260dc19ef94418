#pragma once

namespace velka {

class CssDeclarationList;
class CssParser;
class UrlHandle;

// Turns the terms of one declaration, collected by the parser, into
// declarations appended to the list: 0 when done (or the property is
// accepted and ignored), 1 when the value is rejected (nothing appended),
// 2 when out of memory. Every declaration built gets the important flag.
int ParseCssPropertyValue(CssParser* parser, CssDeclarationList* list, const UrlHandle* base_url, int property,
                          bool important);

}  // namespace velka
