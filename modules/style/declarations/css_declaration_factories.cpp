/*
 * Builds declarations of kinds 1 to 9 from plain values and appends them to a list, marked
 * important on request. The Add functions hand their result, null or not, to Append, which throws
 * for a null. Font entries, texts and generated-content items are first copied into blocks the
 * declaration will own, except in AddOwnedStringDecl, which uses the caller's block itself. The
 * two Create functions need no list and report failure as null.
 */
#include "style/declarations/css_declaration_factories.h"

#include <cstring>
#include <new>

#include "core/status.h"
#include "core/text/text_allocation.h"
#include "core/text/text_duplicates.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/declarations/css_value_declarations.h"

namespace velka {
namespace {

// Appends a made declaration, or throws -2 for one that could not be made.
void Append(CssDeclarationList* list, CssDeclaration* declaration, bool important) {
    // The Add functions pass their result on unchecked, so this test has to come before the flag
    // and the link; a throw here leaves the list as it was.
    if (!declaration) ThrowStatus(kStatusOutOfMemory);
    if (important) declaration->AddFlags(CssDeclaration::kImportantFlag);
    declaration->AppendTo(list);
}

}  // namespace

void AddKeywordDecl(CssDeclarationList* list, int property, int keyword, bool important) {
    Append(list, new (std::nothrow) CssKeywordDecl(property, keyword), important);
}

void AddFontListDecl(CssDeclarationList* list, int property, const std::uint16_t* entries, int count,
                     bool important) {
    Append(list, CreateFontListDecl(property, entries, count), important);
}

void AddLongDecl(CssDeclarationList* list, int property, std::int32_t value, bool important) {
    Append(list, new (std::nothrow) CssLongDecl(property, value), important);
}

void AddStringDecl(CssDeclarationList* list, int property, const char16_t* text, int length, bool important,
                   bool is_url) {
    char16_t* copy = nullptr;
    // Without text or with a length of 0 or less, copy stays null and the declaration is still
    // appended, but CopyDeclaration will later leave it out.
    if (text && length > 0) {
        copy = DuplicateTextN(text, length);
        // Must be caught here: a null copy passed on would look like a declaration meant to have
        // no text.
        if (!copy) ThrowStatus(kStatusOutOfMemory);
    }
    auto* declaration = new (std::nothrow) CssStringDecl(property, copy, is_url);
    // No declaration exists whose destructor could free the copy, so it is freed before Append
    // throws.
    if (!declaration) Deallocate(copy);
    Append(list, declaration, important);
}

void AddOwnedStringDecl(CssDeclarationList* list, int property, char16_t* text, bool important, bool is_url) {
    // On success the declaration's destructor frees this same block, so the caller must not free
    // it as well.
    Append(list, new (std::nothrow) CssStringDecl(property, text, is_url), important);
}

void AddNumberDecl(CssDeclarationList* list, int property, float number, int unit, bool important) {
    Append(list, new (std::nothrow) CssNumberDecl(property, number, unit), important);
}

void AddNumberPairDecl(CssDeclarationList* list, int property, float first, float second, int first_unit,
                       int second_unit, bool important) {
    Append(list, new (std::nothrow) CssNumberPairDecl(property, first, second, first_unit, second_unit),
           important);
}

void AddGenContentDecl(CssDeclarationList* list, int property, const CssGenContentItem* items, int count,
                       bool important) {
    // Asks for the deep copy, so the caller may drop its items once this returns.
    Append(list, CreateGenContentDecl(property, items, count, true), important);
}

void AddNumberQuadDecl(CssDeclarationList* list, int property, const std::uint16_t units[4],
                       const float numbers[4], bool important) {
    Append(list, new (std::nothrow) CssNumberQuadDecl(property, units, numbers), important);
}

void AddColorDecl(CssDeclarationList* list, int property, std::int32_t value, bool important) {
    Append(list, new (std::nothrow) CssColorDecl(property, value), important);
}

CssDeclaration* CreateFontListDecl(int property, const std::uint16_t* entries, int count) {
    std::uint16_t* copy = nullptr;
    if (entries && count > 0) {
        copy = TryAllocateArray<std::uint16_t>(static_cast<std::size_t>(count));
        if (!copy) return nullptr;
        std::memcpy(copy, entries, sizeof(std::uint16_t) * static_cast<std::size_t>(count));
    }
    // The count follows the copy: a count of 3 with null entries is stored as 0, so readers of
    // GetCount do not step through a missing array.
    auto* declaration = new (std::nothrow) CssFontListDecl(property, copy, copy ? count : 0);
    if (!declaration) Deallocate(copy);
    return declaration;
}

CssDeclaration* CreateGenContentDecl(int property, const CssGenContentItem* items, int count, bool copy) {
    auto* declaration = new (std::nothrow) CssGenContentDecl(property, items, count);
    // On failure the declaration still refers to the caller's items without owning them, so
    // deleting it leaves them alone.
    if (declaration && copy && declaration->CopyItems() < 0) {
        delete declaration;
        return nullptr;
    }
    return declaration;
}

}  // namespace velka
