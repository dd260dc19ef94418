#pragma once

#include <memory>

#include "dom/object/dom_function.h"

namespace velka {

class DomElement;
class StyleDeclaration;

// The style of an element as scripts see it: element.style over the
// declarations of its STYLE attribute, or, read only, the computed style
// getComputedStyle answers. Property names are the camel-case names of
// the CSS properties (cssFloat and styleFloat for float), with pixel and
// pos variants of top, left, right, bottom, width and height.
class DomCssStyleDeclaration : public DomObject {
public:
    DomCssStyleDeclaration();
    ~DomCssStyleDeclaration() override;

    bool IsOfType(int32_t type) override { return type == kDomStyleDeclaration || DomObject::IsOfType(type); }

    // The object of the element (computed: read only, of the
    // pseudo-element when one is named), bound in the element's runtime;
    // 0, -1 when no style side makes declarations, or -2.
    [[nodiscard]] static int Create(DomElement* element, bool computed, const char16_t* pseudo,
                                    DomCssStyleDeclaration*& out);

    StyleDeclaration* Declaration() const { return declaration_.get(); }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    DomElement* element_ = nullptr;
    std::unique_ptr<StyleDeclaration> declaration_;
};

// The CSS property of a style atom (cssFloat and styleFloat: float), -1
// for atoms that name none.
[[nodiscard]] int DomStyleAtomProperty(int atom);

// The methods of the CSSStyleDeclaration prototype.
extern const DomValuedMethodRow kStyleDeclarationMethods[];

}  // namespace velka
