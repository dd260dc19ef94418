/*
 * Makes the style objects for scripts by passing both kinds, changeable and read only, through one
 * helper to the style services.
 */
#include "doctree/element/style_declarations.h"

#include "core/status.h"
#include "doctree/services/style_services.h"

namespace velka {

namespace {

int Create(StyleObjectEnvironment* environment, MarkupElement* element, bool read_only, const char16_t* pseudo,
           StyleDeclaration*& out) {
    // Cleared before the checks, so a caller finds null in out when the environment, the element
    // or the style services are missing.
    out = nullptr;
    if (!environment || !element || !GlobalStyleServices) return kStatusFailed;
    return GlobalStyleServices->CreateStyleDeclaration(environment, element, read_only, pseudo, out);
}

}  // namespace

int CreateStyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element, StyleDeclaration*& out) {
    return Create(environment, element, false, nullptr, out);
}

int CreateComputedStyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element,
                                   const char16_t* pseudo, StyleDeclaration*& out) {
    return Create(environment, element, true, pseudo, out);
}

}  // namespace velka
