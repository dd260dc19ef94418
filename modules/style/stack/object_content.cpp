/*
 * Marks the parts of a subtree whose look depends on whether objects and images are shown. The
 * walk starts at the given element and goes down through child elements, with the box of each one
 * deciding between a restyle, a new layout or no mark. An OBJECT that has no image or replaced box
 * yet is classified by the registered resolver, which has to be set beforehand for such an object
 * to be marked.
 */
#include "style/stack/object_content.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/cascade/hint_entry.h"
#include "style/cascade/style_hint_builder.h"
#include "style/stack/element_style_reads.h"
#include "style/stack/layout_box_face.h"

namespace velka {

namespace {

// Null until a resolver is registered. The pointer is borrowed: replacing it deletes nothing, so
// the registering side keeps the object alive until it sets another one or null.
ObjectTypeResolver* GlobalObjectTypeResolver = nullptr;

constexpr int kObjectDecided = 3;
constexpr int kObjectOutOfMemory = -2;

// An OBJECT with DATA classified again: 1 when it is now shown as a frame
// or as an image.
bool ResolvesToFrameOrImage(MarkupElement* object, DocumentTree* tree) {
    // The attribute is looked up in the element's own namespace. Without DATA the resolver is not
    // asked, although it would accept a null URL.
    const auto* data =
        reinterpret_cast<const UrlHandle*>(object->GetAttr(kAttrData, kValueUrl, 0, object->NamespaceIndex()));
    if (!data || !GlobalObjectTypeResolver) return false;
    // Starts as OBJECT, so an answer that leaves the type alone does not count as a frame or an
    // image.
    int shown_type = kTagObject;
    int answer = GlobalObjectTypeResolver->ResolveObjectType(object, data, shown_type, false);
    // Running out of memory is reported through the tree alone; the caller just sees false and
    // goes on with the walk.
    if (answer == kObjectOutOfMemory && tree) tree->SetError(1);
    return answer == kObjectDecided && (shown_type == kTagIframe || shown_type == kTagImg);
}

}  // namespace

ObjectTypeResolver* GetObjectTypeResolver() { return GlobalObjectTypeResolver; }

void SetObjectTypeResolver(ObjectTypeResolver* resolver) { GlobalObjectTypeResolver = resolver; }

void UpdateObjectContent(MarkupElement* element, DocumentTree* tree, bool objects_allowed) {
    LayoutBoxFace* box = BoxFaceOf(element);
    if (!box) return;
    bool object = element->IsHtmlType(kTagObject);
    // The box is already an image or replaced content, so no classification is needed. An OBJECT
    // that may no longer be shown needs a restyle, since its present box is of the wrong kind; the
    // others keep their box and are marked dirty. Children are not visited in either case.
    if (box->IsImage() || box->IsReplacedKind()) {
        if (object && !objects_allowed)
            element->MarkForRestyle(tree, 0);
        else
            element->MarkDirty(tree, true, false);
        return;
    }
    if (object && objects_allowed) {
        if (ResolvesToFrameOrImage(element, tree)) element->MarkForRestyle(tree, 0);
    } else if (box->IsListItem()) {
        // A list item matters here only when its list-style-image hint carries a pointer; an entry
        // with a null pointer names no image to lay out.
        const HintEntry* marker = FindHintEntry(element, kHintListStyleImage);
        if (marker && marker->pointer) element->MarkDirty(tree, true, false);
    }
    // Reached also after the element itself was marked, so nested objects and images get their own
    // marks.
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        UpdateObjectContent(child, tree, objects_allowed);
}

}  // namespace velka
