#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
class UrlHandle;

// How an OBJECT is shown: the decision of the element module, which needs
// the loading state of the object's data and the viewers table. The side
// that can decide registers itself; without one nothing is decided yet.
class ObjectTypeResolver {
public:
    virtual ~ObjectTypeResolver() = default;
    // Classifies the element with its data URL (or null): 3 decided, with
    // the element type it is shown as (IFRAME, IMG, EMBED or OBJECT) in
    // shown_type; 2 not decided yet (with wait: more of the document or of
    // the data is needed); -2 out of memory.
    [[nodiscard]] virtual int ResolveObjectType(MarkupElement* element, const UrlHandle* data, int& shown_type,
                                                bool wait) = 0;
};

ObjectTypeResolver* GetObjectTypeResolver();
void SetObjectTypeResolver(ObjectTypeResolver* resolver);

// After the document's display changed (objects and images shown or not),
// the elements of the subtree whose look depends on it are marked: an
// OBJECT that now resolves to a frame or an image is rebuilt (or, shown as
// an image or replaced content while the document no longer allows it);
// other images and replaced contents and list items with a marker image
// are laid out again. Elements without a box are passed over with their
// subtrees. Out of memory while classifying sets the tree's error flag.
void UpdateObjectContent(MarkupElement* element, DocumentTree* tree, bool objects_allowed);

}  // namespace velka
