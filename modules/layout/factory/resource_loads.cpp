/*
 * Requests the resources a new box needs by turning the element's own URL and the URL texts in its
 * style into handles for the document's inline loader. Both kinds go through one helper that
 * reduces the loader's answer to 0 or out of memory. The first memory failure ends the work, and
 * loads requested before it are not taken back.
 */
#include "layout/factory/resource_loads.h"

#include <memory>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/document_hooks.h"
#include "doctree/values/url_value.h"
#include "layout/factory/box_classes.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// Loads the URL as a resource of the kind unless it is empty: 0 or -2.
int Load(DocumentHooks* document, const UrlHandle& url, int kind) {
    if (url.IsEmpty()) return 0;
    // A load still on its way counts as success too, so the caller never waits here.
    return document->LoadInlineResource(url, kind) == kStatusOutOfMemory ? kStatusOutOfMemory : 0;
}

// Loads the URL a style value names, resolved against the tree's base.
int LoadText(DocumentTree* tree, const char16_t* text, int kind) {
    if (!text || !*text) return 0;
    int length = 0;
    while (text[length]) ++length;
    // The resolved handle is owned here and freed on return.
    std::unique_ptr<UrlHandle> url(ResolveUrlAttribute(text, length, tree->BaseUrl(), tree, true, false));
    if (!url) return kStatusOutOfMemory;
    return Load(tree->Document(), *url, kind);
}

}  // namespace

int StartResourceLoads(MarkupElement* element, CascadeEntry* level, LayoutContext* context,
                       const ClassChoice& choice) {
    DocumentTree* tree = context ? context->tree : nullptr;
    if (!tree || !tree->Document()) return 0;
    // The content class decides, not the element type, so an OBJECT chosen as an image loads here
    // too.
    if (choice.content == ContentClass::kImage) {
        UrlHandle url;
        element->GetResourceUrl(url, false);
        if (Load(tree->Document(), url, kLoadImage) == kStatusOutOfMemory) return kStatusOutOfMemory;
    }
    const CascadedProps& props = level->properties;
    if (LoadText(tree, props.background.image, kLoadBackgroundImage) == kStatusOutOfMemory)
        return kStatusOutOfMemory;
    bool list_item = choice.box == BoxClass::kListItem || choice.box == BoxClass::kRelativeListItem ||
                     choice.box == BoxClass::kStackingListItem;
    return list_item ? LoadText(tree, props.list_style_image, kLoadImage) : 0;
}

}  // namespace velka
