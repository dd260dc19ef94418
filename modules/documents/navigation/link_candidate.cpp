/*
 * Tests which links carry a mail, telephone or WTAI address by the scheme that starts the
 * element's URL.
 */
#include "documents/navigation/link_candidate.h"

#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"

namespace velka {

namespace {

// A candidate without an element is none of these.
bool HrefStartsWith(const MarkupElement* element, std::string_view scheme) {
    return element && StartsWithIgnoringAsciiCase(element->GetAnchorUrlName(), scheme);
}

}  // namespace

bool LinkCandidate::IsMailto() const { return HrefStartsWith(element, "mailto:"); }
bool LinkCandidate::IsTel() const { return HrefStartsWith(element, "tel:"); }
bool LinkCandidate::IsWtai() const { return HrefStartsWith(element, "wtai:"); }

}  // namespace velka
