/*
 * Tells links, and visited links, from other elements by their type and HREF attribute.
 */
#include "style/matching/link_state.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "url/records/url_handle.h"

namespace velka {

bool IsLinkElement(const MarkupElement* element) {
    return element->IsHtmlType(kTagA) && element->HasAttr(kAttrHref, element->NamespaceIndex());
}

bool IsVisitedLinkElement(const MarkupElement* element, DocumentTree* document) {
    if (!document || !element->IsHtmlType(kTagA)) return false;
    const auto* url =
        reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrHref, kValueUrl, 0, element->NamespaceIndex()));
    // The null test comes first because the visited check takes a reference: an A element without
    // a URL ends here as not visited.
    return url && document->NoteVisitedUrl(*url) == 1;
}

}  // namespace velka
