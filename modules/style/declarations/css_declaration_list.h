#pragma once

#include "core/containers/list_head.h"
#include "style/declarations/css_declaration.h"
#include "style/style_allocated.h"

namespace velka {

// A list of declarations that owns them and is shared by counted holders:
// the rules of one selector group, an element's STYLE attribute value, the
// parser while it fills the list.
class CssDeclarationList : public ListHead, public StyleAllocated {
public:
    // A new empty list with one use for the caller; throws -2.
    static CssDeclarationList* CreateOrThrow();

    CssDeclarationList(const CssDeclarationList&) = delete;
    CssDeclarationList& operator=(const CssDeclarationList&) = delete;

    int UseCount() const { return use_count_; }
    void AddUse() { ++use_count_; }
    // Gives one use back; the last deletes the declarations, first to last,
    // and the list.
    void Release();

    CssDeclaration* First() const { return static_cast<CssDeclaration*>(ListHead::First()); }
    static CssDeclaration* Next(const CssDeclaration* declaration) {
        return static_cast<CssDeclaration*>(declaration->Next());
    }

    // A new list (one use for the caller) with a copy of every declaration of
    // kind 1 to 9, in order, with its important and user-origin flags; a text
    // declaration without text is left out. Throws -2.
    CssDeclarationList* CopyOrThrow() const;
    // Moves every declaration of the incoming list to the end of this one,
    // deleting the first same-property declaration of this list for each;
    // answers 1 when this changed the list, else 0.
    int Merge(CssDeclarationList* incoming);
    // Unlinks the first declaration of the property, which the caller then
    // owns; null when there is none.
    CssDeclaration* Take(int property);
    // The first declaration of the property, or null.
    CssDeclaration* Find(int property) const;

private:
    CssDeclarationList() = default;
    ~CssDeclarationList() override = default;

    int use_count_ = 0;
};

}  // namespace velka
