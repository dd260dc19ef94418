// Table parts that stand without their structure get an anonymous wrapper
// element of layout around them.

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/style_document_facts.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_element.h"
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

// The parts that stand inside a table: row groups, rows, cells, columns,
// column groups and captions.
bool IsInternalTableDisplay(int display) {
    return IsRowGroupDisplay(display) || display == kCssKeywordTableRow || display == kCssKeywordTableCell ||
           display == kCssKeywordTableColumn || display == kCssKeywordTableColumnGroup ||
           display == kCssKeywordTableCaption;
}

bool IsTableOrGroupDisplay(int display) {
    return display == kCssKeywordTable || display == kCssKeywordInlineTable || IsRowGroupDisplay(display);
}

// Whether a sibling of the display joins the element in a wrapper of the
// type: the run of siblings that the anonymous box would hold. Content that
// is no table part stays out unless the parent is a table or a row group,
// which holds it in an anonymous row.
bool JoinsWrapper(int wrapper_type, int display, int parent_display) {
    bool plain = !IsInternalTableDisplay(display);
    switch (wrapper_type) {
        case kTagTd: return plain;
        case kTagTr: return display == kCssKeywordTableCell || (plain && IsTableOrGroupDisplay(parent_display));
        case kTagTbody:
            return display == kCssKeywordTableRow || display == kCssKeywordTableCell ||
                   (plain && IsTableOrGroupDisplay(parent_display));
        default: return !plain;
    }
}

// Comments and other nodes that are no elements, and texts of white space
// only: they go with the run only when it goes on after them.
bool IsNeutralNode(const MarkupElement* node) {
    int type = node->Type();
    return (type >= kElementComment && type <= 253) || (node->IsTextNode() && node->IsWhitespaceText());
}

// The display of a sibling as a child of the parent level (or, with
// in_table, of a table there), computed without touching the view's font.
int DisplayOf(MarkupElement* node, const CascadeEntry* parent, DocumentTree* tree, const LayoutContext* context,
              bool in_table) {
    if (node->IsTextNode()) return kCssKeywordInline;
    // Its display now decides whether it joins the run (a part a script
    // inserted, or one a changed sheet turned into a cell).
    if (RestyleMarkedElement(node, parent, context) < 0) return kCssKeywordInline;
    StyleDocumentFacts facts = parent && parent->facts ? *parent->facts : StyleDocumentFacts{};
    facts.font_device = nullptr;
    CascadedProps holder;
    if (parent) {
        holder = parent->InheritedProperties();
    } else {
        holder.Reset(nullptr, nullptr);
    }
    // A caption keeps its display only inside a table.
    if (in_table) holder.display = kCssKeywordTable;
    CascadedProps scratch;
    ComputeElementProperties(node, scratch, &holder, tree, facts, nullptr, parent);
    return scratch.display;
}

// The last of the element's later siblings that go into its wrapper with
// it, or the element itself. Earlier siblings are laid out already and stay.
MarkupElement* LastOfRun(MarkupElement* element, int wrapper_type, const CascadeEntry* parent, DocumentTree* tree,
                         const LayoutContext* context) {
    MarkupElement* last = element;
    if (!tree || EndsInBeforeContent(element)) return last;
    int parent_display = parent ? int{parent->properties.display} : int{kCssKeywordBlock};
    bool table = wrapper_type == kTagTable;
    for (MarkupElement* at = element->NextSiblingElement(); at; at = at->NextSiblingElement()) {
        if (IsNeutralNode(at)) continue;
        if (!JoinsWrapper(wrapper_type, DisplayOf(at, parent, tree, context, table), parent_display)) break;
        last = at;
    }
    return last;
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
    MarkupElement* last = LastOfRun(first, wrapper_type, parent, tree, context);
    wrapper->InsertBefore(first);
    for (MarkupElement* moving = first; moving;) {
        MarkupElement* next = moving == last ? nullptr : moving->NextSiblingElement();
        moving->Unlink();
        moving->AppendTo(wrapper);
        DeleteLayoutBox(moving, context ? context->document : nullptr, false);
        moving = next;
    }
    Clear();
    return 3;
}

}  // namespace velka
