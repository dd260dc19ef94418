#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "style/sheets/css_selector.h"
#include "style/style_allocated.h"

namespace velka {

class CssDeclarationList;

// A selector chain with the declaration list it applies. The first selector
// is the subject (the rightmost of the source); each following one is the
// next to the left, its combinator saying how the one before relates to it.
class CssRule : public ListLink, public StyleAllocated {
public:
    // Rule flags beside the media bits 0 to 12.
    static constexpr int kMediaMask = 0x1FFF;
    static constexpr int kSetsGeneratedContent = 0x4000;
    static constexpr int kUserRule = 0x8000;

    CssRule(bool user, std::uint32_t order) : flags_(user ? kUserRule : 0), order_(order) {}
    ~CssRule() override;

    CssSelector* FirstSelector() const { return static_cast<CssSelector*>(selectors_.First()); }
    static CssSelector* NextSelector(const CssSelector* selector) {
        return static_cast<CssSelector*>(selector->Next());
    }
    CssDeclarationList* Declarations() const { return declarations_; }
    int Specificity() const { return specificity_; }
    int Flags() const { return flags_; }
    int MediaBits() const { return flags_ & kMediaMask; }
    std::uint32_t Order() const { return order_; }

    // Appends a selector, linked to the one before by the combinator.
    void AddSelector(CssSelector* selector, int combinator);
    // ids x 625 + min(other conditions, 24) x 25 + min(typed selectors, 24).
    void ComputeSpecificity();
    // The rule's media: the enclosing @media bits and the sheet's (4095 for
    // a sheet without media), with the explicit-handheld marker kept.
    void AddMedia(int media_bits, int sheet_media_bits);
    // Takes a use of the list; declarations of pseudo-element rules are
    // filtered (on a copy when copy_if_shared is set) and user rules mark
    // theirs as of user origin. Throws -2.
    void SetDeclarations(CssDeclarationList* list, bool copy_if_shared);

private:
    CssDeclarationList* declarations_ = nullptr;
    ListHead selectors_;
    std::uint16_t specificity_ = 0;
    std::uint16_t flags_;
    std::uint32_t order_;
};

// A @page rule: no selector, or one any-element selector with a page
// pseudo-class; and the page name.
class CssPageRule : public CssRule {
public:
    // Takes over the name (or null).
    CssPageRule(bool user, char16_t* name) : CssRule(user, 0), name_(name) {}
    ~CssPageRule() override;
    const char16_t* Name() const { return name_; }

private:
    char16_t* name_;
};

// Whether a declaration of the property applies under the pseudo bits of
// its rule's selector.
bool PseudoAllowsProperty(int pseudo_bits, int property);
// Properties that change only the painting of a link, not its layout.
bool IsLinkSafeProperty(int property);

}  // namespace velka
