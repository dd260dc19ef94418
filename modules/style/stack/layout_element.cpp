#include "style/stack/layout_element.h"

#include <vector>

#include "core/containers/list_head.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"
#include "doctree/names/element_types.h"

namespace velka {

namespace {

constexpr std::uint32_t kHoverFlag = 1u << 19;
constexpr std::uint32_t kFocusFlag = 1u << 20;
constexpr std::uint32_t kActiveFlag = 1u << 21;
constexpr int kMatchHover = 0x8;
constexpr int kMatchFocus = 0x100;
constexpr int kMatchActive = 0x4;
// Media matched without a document.
bool IsLayoutWrapper(const MarkupElement* element) { return element->InsertedBy() == kInsertedByLayout; }

// The wrappers that restyling passes over: anonymous elements of layout
// that are no pseudo-elements, or sit in another such wrapper.
bool SkipsRestyle(const MarkupElement* element) {
    if (!IsLayoutWrapper(element)) return false;
    MarkupElement* parent = element->ParentElement();
    return !element->PseudoElementKind() || (parent && IsLayoutWrapper(parent));
}

bool WasRestyledInThisRebuild(const MarkupElement* element) {
    std::uint32_t both = MarkupElement::kRebuildFlag | MarkupElement::kStyleKeptFlag;
    return (element->Flags() & both) == both;
}

int MediaOf(const LayoutContext* context) {
    return context && context->document ? context->document->GetMediaType() : LayoutDocument::kMediaScreen;
}

const StyleDocumentFacts& FactsFor(const CascadeEntry* level) {
    static const StyleDocumentFacts defaults;
    return level->facts ? *level->facts : defaults;
}

// Moves the children of a layout wrapper out to just after it, in order,
// and deletes the emptied wrapper; answers its first child, or the next
// sibling when it had none.
MarkupElement* DissolveWrapper(MarkupElement* wrapper) {
    MarkupElement* first = wrapper->FirstChildElement();
    MarkupElement* after = wrapper;
    while (MarkupElement* child = wrapper->FirstChildElement()) {
        child->Unlink();
        child->InsertAfter(after);
        after = child;
    }
    MarkupElement* next = first ? first : wrapper->NextSiblingElement();
    DeleteElementSubtree(wrapper);
    return next;
}

// Dissolves a wrapper and the anonymous wrappers nested in it: their
// children take its place in order. Answers the first of them, or the
// wrapper's next sibling when none is left.
MarkupElement* DissolveNestedWrappers(MarkupElement* wrapper) {
    MarkupElement* next = wrapper->NextSiblingElement();
    MarkupElement* first = nullptr;
    for (MarkupElement* at = DissolveWrapper(wrapper); at && at != next;) {
        if (IsLayoutWrapper(at) && !at->PseudoElementKind()) {
            at = DissolveWrapper(at);
            continue;
        }
        if (!first) first = at;
        at = at->NextSiblingElement();
    }
    return first ? first : next;
}

// The children freed from a wrapper, from the first up to the node that
// followed the wrapper, are made anew: they stood in its structure.
void MarkFreedForRebuild(MarkupElement* first, const MarkupElement* end) {
    for (MarkupElement* at = first; at && at != end; at = at->NextSiblingElement())
        at->SetFlags((at->Flags() | MarkupElement::kReflowDirtyFlag | MarkupElement::kRebuildFlag) &
                     ~MarkupElement::kStyleKeptFlag);
}

// Dissolves the wrappers after the element that are marked for rebuilding
// too, before a run of table parts is looked for from the element: a node
// that came or went between two anonymous tables may join them into one.
void DissolveLaterMarkedWrappers(MarkupElement* element) {
    for (MarkupElement* at = element->NextSiblingElement(); at;) {
        MarkupElement* next = at->NextSiblingElement();
        if (IsLayoutWrapper(at) && !at->PseudoElementKind() && (at->Flags() & MarkupElement::kRebuildFlag))
            MarkFreedForRebuild(DissolveNestedWrappers(at), next);
        at = next;
    }
}

bool Contains(const MarkupElement* ancestor, const MarkupElement* element) {
    return element && ancestor->IsAncestorOf(element);
}

bool IsWrapperOf(const MarkupElement* element, int type) {
    return element && IsLayoutWrapper(element) && element->IsHtmlType(type);
}

// A text of collapsible white space only (or empty).
bool IsCollapsibleText(const MarkupElement* element) {
    return element->IsTextNode() && element->IsWhitespaceText();
}

bool OnlyWhiteSpaceBefore(const MarkupElement* element) {
    for (MarkupElement* at = element->PrevSiblingElement(); at; at = at->PrevSiblingElement())
        if (!IsCollapsibleText(at)) return false;
    return true;
}

// Moves the element and its later siblings out to just after the target,
// keeping their order.
void MoveOutAfter(MarkupElement* element, MarkupElement* target) {
    MarkupElement* after = target;
    for (MarkupElement* at = element; at;) {
        MarkupElement* next = at->NextSiblingElement();
        at->Unlink();
        at->InsertAfter(after);
        after = at;
        at = next;
    }
}

// Where a table part that stands in an anonymous wrapper of layout belongs:
// the element after which it and its later siblings move, or null when it
// stays. The parent is such a wrapper.
MarkupElement* MisplacedTablePartTarget(const MarkupElement* element, int display) {
    MarkupElement* parent = element->ParentElement();
    switch (display) {
        case kCssKeywordTableRowGroup:
        case kCssKeywordTableHeaderGroup:
        case kCssKeywordTableFooterGroup:
            if (IsWrapperOf(parent, kTagTbody)) return parent;
            if (IsWrapperOf(parent, kTagTr))
                return IsWrapperOf(parent->ParentElement(), kTagTbody) ? parent->ParentElement() : parent;
            return nullptr;
        case kCssKeywordTableRow:
            return IsWrapperOf(parent, kTagTr) ? parent : nullptr;
        case kCssKeywordTableCell:
            if (!IsWrapperOf(parent, kTagTd)) return nullptr;
            return IsWrapperOf(parent->ParentElement(), kTagTr) ? parent->ParentElement() : parent;
        case kCssKeywordTable:
        case kCssKeywordInlineTable:
        case kCssKeywordTableColumnGroup:
        case kCssKeywordTableColumn:
            return nullptr;
        default:
            break;
    }
    if (IsCollapsibleText(element) || OnlyWhiteSpaceBefore(element)) return nullptr;
    MarkupElement* outermost = parent;
    while (outermost->ParentElement() && IsLayoutWrapper(outermost->ParentElement()))
        outermost = outermost->ParentElement();
    MarkupElement* above = outermost->ParentElement();
    LayoutBoxFace* above_box = above ? BoxFaceOf(above) : nullptr;
    return above_box && above_box->IsTablePart() ? nullptr : outermost;
}

}  // namespace

int GetPseudoStateFlags(const MarkupElement* element) {
    std::uint32_t flags = element->Flags();
    return ((flags & kHoverFlag) ? kMatchHover : 0) | ((flags & kFocusFlag) ? kMatchFocus : 0) |
           ((flags & kActiveFlag) ? kMatchActive : 0);
}

int RestyleMarkedElement(MarkupElement* element, const CascadeEntry* level, const LayoutContext* context) {
    DocumentTree* tree = context ? context->tree : nullptr;
    std::uint32_t flags = element->Flags();
    if (!tree || element->IsTextNode() || !(flags & MarkupElement::kRebuildFlag) || WasRestyledInThisRebuild(element))
        return 0;
    MatchAndApplyStyle(element, tree, FactsFor(level), MediaOf(context), GetPseudoStateFlags(element), false);
    if (tree->ErrorState()) return -2;
    element->SetFlags(element->Flags() | MarkupElement::kStyleKeptFlag);
    return 0;
}

int LayoutElement(MarkupElement* e, CascadeEntry* level, LayoutContext* context, bool descend, bool siblings,
                  int pass_flags) {
    DocumentTree* tree = context->tree;
    bool restyled = false;
    if (!e->IsTextNode() && !WasRestyledInThisRebuild(e) && !SkipsRestyle(e) && tree) {
        MatchAndApplyStyle(e, tree, FactsFor(level), MediaOf(context), pass_flags, false);
        if (tree->ErrorState()) return -2;
        e->SetFlags(e->Flags() | MarkupElement::kBoxToldFlag);
        restyled = true;
    }
    LayoutBoxFace* box = BoxFaceOf(e);
    CascadeEntry* own = level->PushElement(context, e, box && box->IsRunInHolder());
    if (!own) return -2;
    int kind = e->PseudoElementKind();
    if ((kind == 1 || kind == 2) && !own->properties.content && !own->properties.replace) {
        own->Clear();
        return 0;
    }
    MarkupElement* parent = e->ParentElement();
    if (e->PrevSiblingElement() && parent && IsLayoutWrapper(parent) && !parent->PseudoElementKind() &&
        parent->GetLayoutBox() && (restyled || e->IsTextNode())) {
        int display = e->IsTextNode() ? static_cast<int>(kCssKeywordInline) : own->properties.display;
        if (MarkupElement* target = MisplacedTablePartTarget(e, display)) {
            MoveOutAfter(e, target);
            own->Clear();
            return 1;
        }
    }
    if (descend && siblings && !IsLayoutWrapper(e)) {
        for (MarkupElement* child = e->FirstChildElement(); child;) {
            MarkupElement* next = child->NextSiblingElement();
            if (IsLayoutWrapper(child)) next = DissolveWrapper(child);
            child = next;
        }
    }
    LayoutPort* port = GetLayoutPort();
    int made = port ? port->CreateLayoutBox(e, own, context) : -1;
    if (made == -2) {
        if (tree) tree->SetError(1);
        return -2;
    }
    // A box that ended a first line asks its container to start again.
    if (made == kLayoutRestart) return 3;
    if (made < 0 || made == kLayoutFailed || !descend) return 0;
    for (MarkupElement* child = e->FirstChildElement(); child;) {
        MarkupElement* parent_before = child->ParentElement();
        int answer = 0;
        if (!IsLayoutWrapper(child) || !child->GetLayoutBox()) {
            answer = LayoutElement(child, own, context, descend, siblings, IsLayoutWrapper(e) ? pass_flags : 0);
            if (answer == -2 || answer == 2 || answer == 3) return answer;
            if (answer == 1) break;
        }
        if (child == context->stop_element) return 2;
        // A wrapper inserted above the child: go on from it.
        MarkupElement* holder = child->ParentElement() != parent_before ? child->ParentElement() : child;
        child = holder->NextSiblingElement();
    }
    return 0;
}

int CascadeEntry::LayoutChildren(LayoutContext* context, MarkupElement* resume, int resume_offset) {
    MarkupElement* child = element->FirstChildElement();
    LayoutBoxFace* resume_box = BoxFaceOf(resume);
    if (resume && resume != element && !(resume_box && resume_box->IsRunInHolder())) {
        child = resume;
        while (child && child->ParentElement() != element) child = child->ParentElement();
        if (!child) child = element->FirstChildElement();
    } else {
        resume = nullptr;
    }
    bool first = true;
    while (child) {
        if (child == context->stop_element) return kLayoutStopped;
        MarkupElement* resume_here = first ? resume : nullptr;
        int offset_here = first ? resume_offset : 0;
        first = false;
        LayoutBoxFace* box = BoxFaceOf(child);
        if (child->Flags() & MarkupElement::kRebuildFlag) {
            if (box) {
                if (CascadeEntry* deeper = Deeper(); deeper && deeper->element) {
                    int popped = deeper->Pop(context, true);
                    if (popped != 2 && !(popped == 3 && Resynchronise(child, false, context->tree, context, false, nullptr)))
                        return kLayoutFailed;
                }
                box->InvalidateArea(context);
            }
            if (IsLayoutWrapper(child)) {
                DissolveLaterMarkedWrappers(child);
                MarkupElement* next = child->NextSiblingElement();
                MarkupElement* moved = DissolveNestedWrappers(child);
                MarkFreedForRebuild(moved, next);
                if (moved == next) {
                    child = next;
                    continue;
                }
                child = moved;
            }
            // Making the box lays out what it holds: descending as well
            // would lay the children out a second time and delete the
            // boxes their container has just listed.
            int answer = LayoutElement(child, this, context, false, true, GetPseudoStateFlags(child));
            if (answer == 2) return kLayoutStopped;
            if (answer == 3) return kLayoutRestart;
            if (answer == -2) return kLayoutFailed;
        } else {
            CascadeEntry* own = PushElement(context, child, box && box->IsRunInHolder());
            if (!own) return kLayoutFailed;
            if (box) {
                if (child->Flags() & MarkupElement::kOwnContentFlag) box->InvalidateArea(context);
                int answer = box->Layout(own, context, resume_here, offset_here);
                if (answer != kLayoutDone) return answer;
            } else {
                LayoutPort* port = GetLayoutPort();
                int made = port ? port->CreateLayoutBox(child, own, context) : -1;
                if (made < 0) return kLayoutFailed;
                if (made == kLayoutRestart) return kLayoutRestart;
                if (!child->GetLayoutBox() && Contains(child, context->stop_element)) return kLayoutStopped;
            }
        }
        // The child may now sit in a wrapper: go on after the element of
        // this level's children that holds it.
        MarkupElement* holder = child;
        while (holder->ParentElement() && holder->ParentElement() != element) holder = holder->ParentElement();
        child = holder->NextSiblingElement();
    }
    return kLayoutDone;
}

CascadeEntry* BuildCascadeChain(MarkupElement* e, ListHead& chain, MarkupElement* stop, DocumentTree* tree,
                                LayoutDocument* document, bool& rebuilt) {
    std::vector<MarkupElement*> path;
    for (MarkupElement* at = e; at; at = at->ParentElement()) path.push_back(at);
    CascadeEntry* top = AllocateCascadeEntry();
    if (!top) return nullptr;
    top->AppendTo(&chain);
    CascadeRootFacts root;
    if (document) root = document->GetRootFacts();
    top->properties.Reset(nullptr, &root);
    top->facts = document ? &document->GetStyleFacts() : nullptr;
    int media = document ? document->GetMediaType() : LayoutDocument::kMediaScreen;
    bool restyle_all = path.back()->Flags() & MarkupElement::kRebuildFlag;
    rebuilt = restyle_all;
    CascadeEntry* level = top;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        MarkupElement* at = *it;
        CascadeEntry* next = AllocateCascadeEntry();
        if (!next) return nullptr;
        next->AppendTo(&chain);
        next->element = at;
        next->facts = top->facts;
        std::uint32_t flags = at->Flags();
        bool marked = flags & MarkupElement::kRebuildFlag;
        if (tree && !at->IsTextNode() && (restyle_all || (marked && !(flags & MarkupElement::kStyleKeptFlag))))
            MatchAndApplyStyle(at, tree, FactsFor(top), media, 0, false);
        if (marked) at->SetFlags(at->Flags() | MarkupElement::kStyleKeptFlag);
        if (LinkedElementPrecedes(at, stop)) {
            next->skipped = 1;
        } else if (!next->ComputeProperties(tree, level->NearestActiveShallower(), false, false)) {
            return nullptr;
        }
        level = next;
    }
    return level;
}

}  // namespace velka
