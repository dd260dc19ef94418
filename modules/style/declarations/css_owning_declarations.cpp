/*
 * Handles the memory behind font lists, texts and generated-content items. Font lists and texts
 * are freed unconditionally, while items are freed only after CopyItems has made them the
 * declaration's own.
 */
#include "style/declarations/css_owning_declarations.h"

#include "core/allocation.h"
#include "core/text/keyword_match.h"

namespace velka {

CssFontListDecl::CssFontListDecl(int property, std::uint16_t* entries, int count)
    : CssDeclaration(property), entries_(entries) {
    SetSmallValue(count);
}

CssFontListDecl::~CssFontListDecl() { Deallocate(entries_); }

CssStringDecl::CssStringDecl(int property, char16_t* text, bool is_url)
    : CssDeclaration(property), text_(text), is_url_(is_url) {}

CssStringDecl::~CssStringDecl() { Deallocate(text_); }

bool CssStringDecl::IsEqual(const CssDeclaration& other) const {
    if (other.GetKind() != GetKind()) return false;
    const char16_t* other_text = other.GetString();
    // Two missing texts are equal, a missing and a present one are not; UniEquals then gets two
    // real texts.
    if (!text_ || !other_text) return !text_ && !other_text;
    return UniEquals(text_, other_text);
}

CssGenContentDecl::CssGenContentDecl(int property, const CssGenContentItem* items, int count)
    : CssDeclaration(property), items_(items) {
    SetSmallValue(count);
}

CssGenContentDecl::~CssGenContentDecl() {
    if (owns_items_) FreeGenContentItems(const_cast<CssGenContentItem*>(items_), GetCount());
}

int CssGenContentDecl::CopyItems() {
    if (owns_items_) return 0;
    if (!items_ || GetCount() <= 0) {
        items_ = nullptr;
        return 0;
    }
    // Empty input was dealt with above, so null can only mean that memory ran out, and items_ is
    // still unchanged.
    CssGenContentItem* copy = CopyGenContentItems(items_, GetCount());
    if (!copy) return -2;
    items_ = copy;
    owns_items_ = true;
    return 0;
}

}  // namespace velka
