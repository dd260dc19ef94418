/*
 * Pairs images with maps by comparing the fragment of an image's USEMAP with a map's NAME. Both
 * searches walk the nodes from root onwards and stop at the first match, so with duplicate names
 * the earliest one wins. A USEMAP of #nav, for example, matches a NAME of nav.
 */
#include "documents/document/image_maps.h"

#include "core/text/keyword_match.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// The map name an image's USEMAP gives (its fragment), null without one.
const char16_t* UsedMapName(const MarkupElement* image) {
    // The cast relies on the value having been requested as kValueUrl; the two must change
    // together.
    const auto* usemap = reinterpret_cast<const UrlHandle*>(image->GetAttr(kAttrUsemap, kValueUrl, 0, kNsHtml));
    const char16_t* name = usemap ? usemap->GetUniFragmentName() : nullptr;
    // An empty fragment counts as no name, so a bare # never matches a map whose NAME is empty.
    return name && *name ? name : nullptr;
}

bool IsNamed(const MarkupElement* map, const char16_t* name) {
    const char16_t* map_name = map->GetAttrText(kAttrName, kNsHtml, false, nullptr);
    return map_name && UniEquals(map_name, name);
}

}  // namespace

bool UsesImageMap(const MarkupElement* element) {
    return IsHtmlElementOf(element, kTagImg) || IsHtmlElementOf(element, kTagObject) ||
           (IsHtmlElementOf(element, kTagInput) && element->GetInputType() == kInputImage);
}

MarkupElement* FindMapForImage(MarkupElement* root, const MarkupElement* image) {
    // The image is read without a null check, so callers must pass one; a null root just finds
    // nothing.
    const char16_t* name = UsedMapName(image);
    if (!name) return nullptr;
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (IsHtmlElementOf(element, kTagMap) && IsNamed(element, name)) return element;
    }
    return nullptr;
}

MarkupElement* FindImageForMap(MarkupElement* root, const MarkupElement* map) {
    if (!map) return nullptr;
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!UsesImageMap(element)) continue;
        const char16_t* name = UsedMapName(element);
        if (name && IsNamed(map, name)) return element;
    }
    return nullptr;
}

// Going forward the walk stops at the first AREA; otherwise it runs to the end and keeps the last.
// For areas A, B, C it gives A or C, and other links in between are skipped.
MarkupElement* EdgeAreaOfMap(const MarkupElement* map, bool forward) {
    MarkupElement* found = nullptr;
    for (MarkupElement* link = map->NextLinkInSubtree(true, map); link; link = link->NextLinkInSubtree(true, map)) {
        if (!IsHtmlElementOf(link, kTagArea)) continue;
        found = link;
        if (forward) break;
    }
    return found;
}

}  // namespace velka
