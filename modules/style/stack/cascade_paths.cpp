// Cascade chains for work that starts inside the element tree: walks that
// resume in the middle of a line or a container push the path to an
// element, visits into stacking lists copy the chain into a scratch list,
// and the first line of an element gets its own properties.

#include "core/containers/list_head.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/cascade_walker.h"
#include "style/stack/layout_box_face.h"

namespace velka {

namespace {

// False when the element has no layout box yet.
bool IsRunInHolder(const MarkupElement* element) {
    LayoutBoxFace* box = BoxFaceOf(element);
    return box && box->IsRunInHolder();
}

// A fresh level from the pool inserted right below the level; null (with
// the walker's failure flag set) when the pool gives nothing.
CascadeEntry* InsertLevelBelow(CascadeEntry* level, CascadeWalker* walker) {
    CascadeEntry* fresh = AllocateCascadeEntry();
    if (!fresh) {
        // The flag lets a walker tell a lack of levels apart from the other reasons for a null
        // answer.
        if (walker) walker->failed = 1;
        return nullptr;
    }
    fresh->InsertAfter(level);
    fresh->facts = level->facts;
    return fresh;
}

// Media matched without a document.
}  // namespace

// Recursion builds the path outermost first, because a level can only be computed once its
// parent's level is there. With this level at A and a tree A > B > C > D, the call for D asks for
// C, which asks for B; B goes below A, then C, then D. start names the element where the walk
// resumes and is handed to the ancestor levels, which resynchronise against it. On failure the
// answer is null, though ancestor levels already pushed stay in the chain.
CascadeEntry* CascadeEntry::PushElementPath(DocumentTree* tree, MarkupElement* e, CascadeWalker* walker,
                                            MarkupElement* start) {
    CascadeEntry* at = this;
    MarkupElement* parent = e->ParentElement();
    // The holder of a run-in goes straight below this level, with no search for its tree parent.
    if (parent != at->element && !IsRunInHolder(e)) {
        // Down the levels that still hold the parent's ancestors.
        while (at->element != parent) {
            CascadeEntry* deeper = at->Deeper();
            if (!deeper || !deeper->element || !deeper->element->IsAncestorOf(parent)) break;
            at = deeper;
        }
        if (at->element != parent) {
            at = at->PushElementPath(tree, parent, walker, start ? start : e);
            if (!at) return nullptr;
        }
    }
    CascadeEntry* next = at->Deeper();
    if (next && next->element && next->element != e) {
        MarkupElement* left = next->element;
        if (!start && e != left->NextSiblingElement()) start = e;
        if (e->IsAncestorOf(left)) {
            // The levels of the element's descendants stay below its own.
            next = InsertLevelBelow(at, walker);
            if (!next) return nullptr;
        } else {
            // The deeper levels belong to another branch. They are emptied but stay in the chain,
            // so next is free to be filled again.
            at->ReleaseDeeper(walker);
        }
    } else if (!next) {
        next = InsertLevelBelow(at, walker);
        if (!next) return nullptr;
    }
    if (next->element == e) return next;
    if (!start && e->PrevSiblingElement()) start = e;
    next->Clear();
    next->element = e;
    next->facts = at->facts;
    CascadeEntry* parent_level = at->NearestActiveShallower();
    bool text = e->IsTextNode();
    auto compute = [&]() {
        if (next->ComputeProperties(tree, parent_level, false, false)) return true;
        next->Clear();
        return false;
    };
    // A text node at the resume point waits, because it copies its parent's inherited properties
    // and Resynchronise may still recompute those while passing over text nodes.
    if (!(start && text) && !compute()) return nullptr;
    if (parent_level && parent_level->in_linked_chain) {
        int done = 1;
        if (start) {
            LayoutBoxFace* start_box = BoxFaceOf(start);
            // A marked start that is not text closes just the levels linked to that very element;
            // otherwise the levels linked to something before start go out of use.
            bool exact = !(start_box && start_box->IsTextBox()) && CarriesMisnestingMark(start);
            done = next->Resynchronise(start, exact, tree, nullptr, false, walker);
        } else if (CarriesMisnestingMark(e)) {
            done = next->Resynchronise(e, true, tree, nullptr, false, walker);
        }
        if (!done) {
            next->Clear();
            return nullptr;
        }
    }
    if (start && text && !compute()) return nullptr;
    int decoration = next->properties.text_decoration;
    // Decorations begin last, since Resynchronise may have marked this very level as skipped.
    if (decoration && !next->skipped && walker &&
        !walker->BeginDecoration(e, decoration, next->properties.color)) {
        next->Clear();
        return nullptr;
    }
    return next;
}

// First-line rules are matched on a temporary twin of the element, placed beside it in the tree.
// The twin's result, computed with this level's properties as its parent, lands in saved_props,
// while properties stays as it is. Text nodes and the root have nothing to do and count as
// success.
int CascadeEntry::RecomputeSavedProperties(DocumentTree* tree) {
    MarkupElement* e = element;
    if (!e || e->IsTextNode() || !e->ParentElement()) return 1;
    auto* scratch = new (std::nothrow) MarkupElement;
    if (!scratch) return 0;
    int namespace_index = e->NamespaceIndex();
    if (scratch->Construct(tree, namespace_index, e->Type(), nullptr, 0) != 0) {
        delete scratch;
        return 0;
    }
    // Type, class and id are all the twin takes over, so the matcher sees no other attribute of
    // the element on it.
    for (int key : {static_cast<int>(kAttrClass), static_cast<int>(kAttrId)}) {
        std::intptr_t value = e->GetAttr(key, kValueText, 0, namespace_index);
        if (value && scratch->SetAttr(key, kValueText, value, false, namespace_index, key == kAttrId) != 0) {
            DeleteElementSubtree(scratch);
            return 0;
        }
    }
    static StyleDocumentFacts default_facts;
    StyleDocumentFacts& document_facts = facts ? *facts : default_facts;
    // The twin must be in the tree before matching, so that it has the same ancestors as the
    // element.
    scratch->InsertBefore(e);
    int media = document_facts.layout_document ? document_facts.layout_document->GetMediaType() : LayoutDocument::kMediaScreen;
    MatchAndApplyStyle(scratch, tree, document_facts, media, kPassFirstLine, false);
    bool failed = tree && tree->ErrorState();
    if (!failed && SaveProperties(false))
        ComputeElementProperties(scratch, *saved_props, &properties, tree, document_facts, nullptr, this);
    else
        failed = true;
    // Failure or not, the twin leaves the tree before it is deleted, and the element has its old
    // neighbours again.
    scratch->Unlink();
    DeleteElementSubtree(scratch);
    return failed ? 0 : 1;
}

// Copies the levels from the root down to this one, leaving out empty levels other than the root.
// The answer is 3 for a plain copy, 2 when some level was computed anew and -2 on failure; the
// copies made before a failure stay in target for the caller.
int CascadeEntry::CopyChain(MarkupElement* target_element, ListHead& target, DocumentTree* tree) {
    CascadeEntry* source_root = this;
    while (source_root->Shallower()) source_root = source_root->Shallower();
    bool recomputed = false;
    bool past_skipped = false;
    for (CascadeEntry* source = source_root;; source = source->Deeper()) {
        if (source->element || !source->Shallower()) {
            CascadeEntry* copy = AllocateCascadeEntry();
            if (!copy) return -2;
            // Appended before it is filled, so a failure further on leaves the copy owned by the
            // list.
            copy->AppendTo(&target);
            copy->element = source->element;
            copy->facts = source->facts;
            if (source->element && LinkedPrecedes(source->element, target_element)) {
                // Such a copy keeps its place in the chain but gets no properties, as
                // NearestActiveShallower passes over it.
                copy->skipped = 1;
            } else if (!past_skipped) {
                copy->properties = source->properties;
                if (source->saved_props && !copy->SaveProperties(false)) return -2;
                if (source->saved_props) *copy->saved_props = *source->saved_props;
                copy->container = source->container;
                copy->float_area = source->float_area;
                copy->stacking_list = source->stacking_list;
                copy->in_linked_chain = source->in_linked_chain;
            } else {
                CascadeEntry* parent = source->Shallower() ? source->Shallower()->NearestActiveShallower() : nullptr;
                if (!copy->ComputeProperties(tree, parent, true, false)) return -2;
                copy->properties = copy->InheritedProperties();
                recomputed = true;
            }
        }
        if (source->skipped) past_skipped = true;
        if (source == this) break;
    }
    return recomputed ? 2 : 3;
}

// The answer is 0 with level set, or -2 with level null.
int PrepareCascadeLevel(MarkupElement* element, ListHead& target, CascadeEntry* source, DocumentTree* tree,
                        CascadeEntry*& level) {
    level = nullptr;
    if (source->CopyChain(element, target, tree) == -2) return -2;
    auto* last = static_cast<CascadeEntry*>(target.Last());
    if (!last) return -2;
    // Without a walker no decorations begin, and a null level is the sole sign of failure.
    level = last->element == element ? last : last->PushElementPath(tree, element, nullptr, nullptr);
    return level ? 0 : -2;
}

// Climbs from the element to the one that level holds, then pushes on the way back. With level at
// BODY and a SPAN inside a P, P is pushed first and SPAN below it. If the climb runs past the root
// without meeting level's element, the root itself goes below level.
CascadeEntry* PushAncestorLevels(MarkupElement* element, LayoutContext* context, CascadeEntry* level) {
    if (element == level->element) return level;
    MarkupElement* parent = element->ParentElement();
    CascadeEntry* parent_level = parent ? PushAncestorLevels(parent, context, level) : level;
    if (!parent_level) return nullptr;
    // Passing the box's own answer as run_in makes ComputeProperties keep the tree parent as
    // holder instead of looking for a following block.
    return parent_level->PushElement(context, element, IsRunInHolder(element));
}

}  // namespace velka
