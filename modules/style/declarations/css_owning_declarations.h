#pragma once

#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"

// The declaration kinds that own memory: a font list, a text and a list of
// generated-content items. Equal font lists and item lists are never equal
// declarations, so a merge always counts them as a change.

namespace velka {

// Kind 2: entries that are font numbers or, with bit 0x8000, generic-family
// keyword codes; the count is in the small value.
class CssFontListDecl : public CssDeclaration {
public:
    static constexpr std::uint16_t kGenericFamilyFlag = 0x8000;

    // Takes over the entries (a block of the allocation function, or null).
    CssFontListDecl(int property, std::uint16_t* entries, int count);
    ~CssFontListDecl() override;
    int GetKind() const override { return kFontList; }
    const std::uint16_t* GetFontList() const override { return entries_; }
    int GetCount() const override { return SmallValue(); }
    bool IsEqual(const CssDeclaration& /*other*/) const override { return false; }

private:
    std::uint16_t* entries_;
};

// Kind 4: a text (may be null), flagged when it is a URL written as url().
class CssStringDecl : public CssDeclaration {
public:
    // Takes over the text (a block of the allocation function, or null).
    CssStringDecl(int property, char16_t* text, bool is_url);
    ~CssStringDecl() override;
    int GetKind() const override { return kString; }
    const char16_t* GetString() const override { return text_; }
    bool IsUrl() const { return is_url_; }
    bool IsEqual(const CssDeclaration& other) const override;

private:
    char16_t* text_;
    bool is_url_;
};

// Kind 7: generated-content items; the count is in the small value. The
// declaration owns the array and the items' texts only when it made them.
class CssGenContentDecl : public CssDeclaration {
public:
    // Refers to the caller's items, owning nothing.
    CssGenContentDecl(int property, const CssGenContentItem* items, int count);
    ~CssGenContentDecl() override;
    int GetKind() const override { return kGenContent; }
    const CssGenContentItem* GetGenContent() const override { return items_; }
    int GetCount() const override { return SmallValue(); }
    bool IsEqual(const CssDeclaration& /*other*/) const override { return false; }
    // Replaces the reference by an owned deep copy; 0 or -2 (then the
    // declaration still refers to the caller's items).
    [[nodiscard]] int CopyItems();

private:
    const CssGenContentItem* items_;
    bool owns_items_ = false;
};

}  // namespace velka
