// Table parts that stand without their structure get an anonymous wrapper
// element of layout around them.

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_keyword_list.h"

namespace velka {

namespace {

constexpr int kBeforeKind = 1;

bool IsRowGroupDisplay(int display) {
    return display == kCssKeywordTableRowGroup || display == kCssKeywordTableHeaderGroup ||
           display == kCssKeywordTableFooterGroup;
}

// Whether the parent's display already holds a part of the wrapper type.
bool ParentFits(int wrapper_type, int display) {
    switch (wrapper_type) {
        case kTagTd: return display == kCssKeywordTableCell;
        case kTagTr: return display == kCssKeywordTableRow;
        case kTagTbody: return IsRowGroupDisplay(display);
        case kTagTable:
            return display == kCssKeywordTable || display == kCssKeywordInlineTable || IsRowGroupDisplay(display);
        default: return true;
    }
}

// A before pseudo-element, or a layout wrapper whose last child (through
// nested wrappers) is one: it moves into the wrapper alone.
bool EndsInBeforeContent(const MarkupElement* element) {
    const MarkupElement* at = element;
    while (at && at->InsertedBy() == kInsertedByLayout && !at->PseudoElementKind()) at = at->LastChildElement();
    return at && at->PseudoElementKind() == kBeforeKind;
}

}  // namespace

int CascadeEntry::EnsureTableWrapper(LayoutContext* context, int wrapper_type) {
    CascadeEntry* parent = Shallower();
    LayoutBoxFace* parent_box = parent ? BoxFaceOf(parent->element) : nullptr;
    bool special = parent_box && parent_box->IsInlineBox();
    if (!special && (!parent || ParentFits(wrapper_type, parent->properties.display))) return 2;
    DocumentTree* tree = context ? context->tree : nullptr;
    auto* wrapper = new (std::nothrow) MarkupElement;
    if (!wrapper) return -2;
    if (wrapper->Construct(tree, 0, wrapper_type, nullptr, kInsertedByLayout) < 0) {
        delete wrapper;
        return -2;
    }
    MarkupElement* first = element;
    wrapper->InsertBefore(first);
    bool alone = EndsInBeforeContent(first);
    for (MarkupElement* moving = first; moving;) {
        MarkupElement* next = alone ? nullptr : moving->NextSiblingElement();
        moving->Unlink();
        moving->AppendTo(wrapper);
        DeleteLayoutBox(moving, context ? context->document : nullptr, false);
        moving = next;
    }
    Clear();
    return 3;
}

}  // namespace velka
