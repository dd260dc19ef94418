#include "doctree/element/style_declarations.h"

#include "core/status.h"
#include "doctree/services/style_services.h"

namespace velka {

namespace {

int Create(MarkupElement* element, bool read_only, const char16_t* pseudo, StyleDeclaration*& out) {
    out = nullptr;
    if (!element || !GlobalStyleServices) return kStatusFailed;
    return GlobalStyleServices->CreateStyleDeclaration(element, read_only, pseudo, out);
}

}  // namespace

int CreateStyleDeclaration(MarkupElement* element, StyleDeclaration*& out) {
    return Create(element, false, nullptr, out);
}

int CreateComputedStyleDeclaration(MarkupElement* element, const char16_t* pseudo, StyleDeclaration*& out) {
    return Create(element, true, pseudo, out);
}

}  // namespace velka
