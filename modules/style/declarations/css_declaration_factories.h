#pragma once

#include <cstdint>

#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"

// The factories append a new declaration to a list; each takes the important
// flag last and throws -2 when memory runs out (deleting what it made).

namespace velka {

class CssDeclarationList;

void AddKeywordDecl(CssDeclarationList* list, int property, int keyword, bool important);
// Copies count entries.
void AddFontListDecl(CssDeclarationList* list, int property, const std::uint16_t* entries, int count,
                     bool important);
void AddLongDecl(CssDeclarationList* list, int property, std::int32_t value, bool important);
// Copies length characters (nothing for a null text or a length of 0).
void AddStringDecl(CssDeclarationList* list, int property, const char16_t* text, int length, bool important,
                   bool is_url);
// Takes over an allocated text; when the declaration cannot be made the text
// stays with the caller.
void AddOwnedStringDecl(CssDeclarationList* list, int property, char16_t* text, bool important, bool is_url);
void AddNumberDecl(CssDeclarationList* list, int property, float number, int unit, bool important);
void AddNumberPairDecl(CssDeclarationList* list, int property, float first, float second, int first_unit,
                       int second_unit, bool important);
// A deep copy of the items and their texts.
void AddGenContentDecl(CssDeclarationList* list, int property, const CssGenContentItem* items, int count,
                       bool important);
void AddNumberQuadDecl(CssDeclarationList* list, int property, const std::uint16_t units[4],
                       const float numbers[4], bool important);
void AddColorDecl(CssDeclarationList* list, int property, std::int32_t value, bool important);

// Declarations made without a list; null when memory runs out.
CssDeclaration* CreateFontListDecl(int property, const std::uint16_t* entries, int count);
// With the copy flag the items and their texts are deep-copied and owned;
// without it the declaration refers to the caller's array.
CssDeclaration* CreateGenContentDecl(int property, const CssGenContentItem* items, int count, bool copy);

}  // namespace velka
