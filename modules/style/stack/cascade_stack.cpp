// The cascade stack while layout walks the element tree: pushing a level
// for each element entered, computing its properties from the shallower
// level, popping it when the element is left, and resynchronising the
// chain where mis-nested markup links elements across it.

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/stack/cascade_walker.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

bool TreeFailing(const DocumentTree* tree) { return tree && tree->ErrorState(); }

// The facts of a level, or the defaults of a document nobody describes.
StyleDocumentFacts& FactsOf(const CascadeEntry* level) {
    // One object shared by the levels without facts, handed out by reference, so a change made
    // through it shows in them all.
    static StyleDocumentFacts defaults;
    return level && level->facts ? *level->facts : defaults;
}

// Whether the element's content already ends with its after content: the
// last child, looked for inside the anonymous wrappers that layout put
// around the children, is an after pseudo-element.
bool EndsWithAfterContent(const MarkupElement* element) {
    constexpr int kAfterPseudoElement = 2;
    const MarkupElement* last = static_cast<const MarkupElement*>(element->LastChild());
    while (last && last->InsertedBy() == kInsertedByLayout && !last->PseudoElementKind() && last->LastChild())
        last = static_cast<const MarkupElement*>(last->LastChild());
    return last && last->PseudoElementKind() == kAfterPseudoElement;
}

}  // namespace

// The search begins with this level itself, so a level that is in use answers with itself; null
// means that everything up to the root is skipped.
CascadeEntry* CascadeEntry::NearestActiveShallower() const {
    CascadeEntry* level = const_cast<CascadeEntry*>(this);
    while (level && level->skipped) level = level->Shallower();
    return level;
}

// A null element marks the level as free. It stays linked in the chain for reuse, and properties,
// facts and in_linked_chain keep their old values until the next push sets them.
void CascadeEntry::Clear() {
    element = nullptr;
    skipped = detached = uses_first_line_props = pending_resync = 0;
    container = nullptr;
    CascadedProps::Give(saved_props);
    // Nulled at once so that the same properties are not given back twice.
    saved_props = nullptr;
}

// Empties levels without finishing any layout or ending decorations. The answer is 1 when one of
// them was skipped. The loop goes on past empty levels, since they remain in the chain.
int CascadeEntry::ClearDeeper(bool include_this) {
    int any_skipped = 0;
    for (CascadeEntry* level = include_this ? this : Deeper(); level; level = level->Deeper()) {
        if (!level->element) continue;
        any_skipped |= level->skipped ? 1 : 0;
        level->Clear();
    }
    return any_skipped;
}

int CascadeEntry::ReleaseDeeper(CascadeWalker* walker) {
    int any_skipped = 0;
    for (CascadeEntry* level = Deeper(); level; level = level->Deeper()) {
        if (!level->element) continue;
        any_skipped |= level->skipped ? 1 : 0;
        // Decorations end before Clear, which drops the element they are recorded under. Skipped
        // levels are left out, as their decorations went through DropLevelDecorations when they
        // were taken out of use.
        if (walker && !level->skipped && level->properties.text_decoration)
            walker->EndDecoration(level->element, level->properties.text_decoration);
        level->Clear();
    }
    return any_skipped;
}

// Puts skipped levels back into use, except those whose linked element precedes this level's
// element, and marks the chain from the shallowest revived level down to here as linked. Nothing
// is recomputed here.
void CascadeEntry::ResetChain() {
    ClearDeeper(false);
    CascadedProps::Give(saved_props);
    saved_props = nullptr;
    uses_first_line_props = 0;
    CascadeEntry* shallowest = nullptr;
    for (CascadeEntry* level = this; level; level = level->Shallower()) {
        if (!level->element || !level->skipped || (element && LinkedPrecedes(level->element, element))) continue;
        level->skipped = 0;
        // The loop runs outward, so the last assignment is the shallowest level.
        shallowest = level;
    }
    if (!shallowest) return;
    for (CascadeEntry* level = shallowest; level; level = level->Deeper()) {
        level->in_linked_chain = 1;
        if (level == this) break;
    }
}

// With save the result goes to saved_props, which children inherit, and properties keeps what the
// element was laid out with; without it properties itself is written. A null parent stands for the
// root. The answer is 0 on failure, and the caller then has to drop the level or give up.
int CascadeEntry::ComputeProperties(DocumentTree* tree, CascadeEntry* parent, bool save, bool run_in) {
    MarkupElement* e = element;
    StyleDocumentFacts& document_facts = FactsOf(parent);
    facts = parent ? parent->facts : facts;
    // No rules match a text node, so it takes its parent's inherited properties and just the
    // container is worked out.
    if (e->IsTextNode()) {
        LayoutBoxFace* parent_box = parent ? BoxFaceOf(parent->element) : nullptr;
        ContainerContent* own = parent_box ? parent_box->GetContainer() : nullptr;
        // A detached parent has had its lines stopped, so its content goes to the container
        // further out.
        container = own && !parent->detached ? own : (parent ? parent->container : nullptr);
        float_area = nullptr;
        stacking_list = nullptr;
        if (parent)
            properties = parent->InheritedProperties();
        else
            properties.Reset(nullptr, nullptr);
        properties.background.image = nullptr;
        // An element with a content value shows the generated text in place of its own, so its own
        // text nodes are hidden.
        if (properties.content && !(e->Flags() & kElementGeneratedFlag)) properties.display = kCssKeywordNone;
        if (document_facts.font_device) document_facts.font_device->ApplyFont(properties);
        return 1;
    }
    const CascadedProps* parent_props = parent ? &parent->InheritedProperties() : nullptr;
    MarkupElement* holder = parent ? parent->element : nullptr;
    LayoutBoxFace* own_box = BoxFaceOf(e);
    // A run-in whose caller did not announce it takes its container from the next sibling with a
    // box that is not empty text, if that is a block. In any other case the tree parent stays the
    // holder.
    if (run_in != (own_box && own_box->IsRunInHolder())) {
        for (MarkupElement* next = e->NextSiblingElement(); next; next = next->NextSiblingElement()) {
            LayoutBoxFace* next_box = BoxFaceOf(next);
            if (!next_box || next_box->IsEmptyText()) continue;
            if (next_box->IsBlockBox()) holder = next;  // the run-in's content goes into that block
            break;
        }
    }
    if (parent) {
        bool parent_hidden = parent->properties.display == kCssKeywordNone;
        LayoutBoxFace* holder_box = BoxFaceOf(holder);
        float_area = holder_box ? holder_box->GetFloatArea() : nullptr;
        stacking_list = holder_box ? holder_box->GetStackingList() : nullptr;
        if (holder_box && holder_box->GetTableContent()) {
            // Content directly inside a table or a hidden parent has no container to flow into.
            container = nullptr;
        } else if (parent_hidden) {
            container = nullptr;
        } else {
            ContainerContent* own = holder_box ? holder_box->GetContainer() : nullptr;
            container = own && !parent->detached ? own : parent->container;
        }
        // A holder without its own float area or stacking list uses the one already in force
        // further out.
        if (!float_area) float_area = parent->float_area;
        if (!stacking_list) stacking_list = parent->stacking_list;
        in_linked_chain = parent->in_linked_chain;
    }
    // Once set, the flag passes to the deeper levels through their parents, which lets
    // PushElementPath leave out the search for links elsewhere.
    if (!in_linked_chain && e->LinkedElement()) in_linked_chain = 1;
    // The element's containing block, when it is not its parent's.
    ContainerContent* containing_block = parent && container != parent->container ? container : nullptr;
    if (save) {
        if (!SaveProperties(false)) return 0;
        ComputeElementProperties(e, *saved_props, parent_props, tree, document_facts, nullptr, parent, containing_block);
        if (!uses_first_line_props) return 1;
    } else {
        ComputeElementProperties(e, properties, parent_props, tree, document_facts, nullptr, parent, containing_block);
        if (!uses_first_line_props) {
            // Without first-line properties children inherit from properties, so an older saved
            // copy must go.
            CascadedProps::Give(saved_props);
            saved_props = nullptr;
            return 1;
        }
        if (!SaveProperties(true)) return 0;
    }
    // The element's first line: its children inherit its first-line
    // properties.
    return RecomputeSavedProperties(tree);
}

// The level below is reused when there is one. If it holds another element, that element and
// everything deeper are closed first, so entering a sibling finishes the one before it. Null means
// failure.
CascadeEntry* CascadeEntry::PushElement(LayoutContext* context, MarkupElement* e, bool run_in) {
    DocumentTree* tree = context ? context->tree : nullptr;
    // A marked element is not resynchronised when it is pushed; the work waits for its first
    // child, or for FinishElement when no child comes.
    if (pending_resync && context && context->document && !context->properties_only && !TreeFailing(tree)) {
        pending_resync = 0;
        if (!Resynchronise(element, true, tree, context, false, nullptr)) return nullptr;
    }
    CascadeEntry* next = Deeper();
    if (!next) {
        next = AllocateCascadeEntry();
        if (!next) return nullptr;
        next->InsertAfter(this);
    } else if (next->element && next->element != e) {
        int popped = next->Pop(context, true);
        // A 3 says that a level was closed with its resynchronisation still due. It is made up for
        // here against e, which covers the links to elements before e.
        bool excused = popped == 3 && (!context || !context->document ||
                                       Resynchronise(e, false, tree, context, false, nullptr));
        if (popped != 2 && !excused) return nullptr;
    }
    next->Clear();
    next->element = e;
    next->pending_resync = CarriesMisnestingMark(e) ? 1 : 0;
    next->facts = facts;
    // Without a tree, or with a failing one, the level is still handed out, but its properties are
    // not computed.
    if (tree && !TreeFailing(tree) && !next->ComputeProperties(tree, NearestActiveShallower(), false, run_in)) {
        next->Clear();
        return nullptr;
    }
    return next;
}

// With with_deeper the level and those below it are finished and emptied; without it this level
// alone is finished and marked skipped, and the deeper ones live on. The answer is 2 when done, 3
// when a closed level still had a resynchronisation due, and -2 on failure.
int CascadeEntry::Pop(LayoutContext* context, bool with_deeper) {
    if (!element) return 2;
    DocumentTree* tree = context ? context->tree : nullptr;
    int answer = 2;
    if (with_deeper) {
        CascadeEntry* deeper = Deeper();
        // Deeper levels go first, so that inner boxes are finished before the boxes around them.
        int deeper_answer = deeper ? deeper->Pop(context, true) : 2;
        if (deeper_answer == -2) return -2;
        answer = pending_resync && !TreeFailing(tree) ? 3 : deeper_answer;
    }
    if (!skipped && !TreeFailing(tree)) {
        if (LayoutBoxFace* box = BoxFaceOf(element)) {
            // After content is made once the children are closed and before the box finishes,
            // since it must still be laid out inside it.
            if (with_deeper && properties.has_after_rules && !box->IsTextBox() &&
                !EndsWithAfterContent(element)) {
                LayoutPort* port = GetLayoutPort();
                if (!port || !port->CreateGeneratedContent(element, this, context)) return -2;
                CascadeEntry* deeper = Deeper();
                // Generating the content may have pushed levels below this one, and they have to
                // be closed too.
                if (deeper && deeper->Pop(context, true) == -2) return -2;
            }
            // Set before FinishLayout, so that a search for the nearest active level made from
            // there already passes over this one.
            if (!with_deeper) skipped = 1;
            if (!box->FinishLayout(context)) return -2;
            if (MarkupElement* linked = element->LinkedElement())
                if (linked->EnsurePlaceholderBoxes() < 0) return -2;
        } else if (CarriesMisnestingMark(element)) {
            if (element->EnsurePlaceholderBoxes() < 0) return -2;
        }
    }
    if (with_deeper)
        Clear();
    else
        skipped = 1;
    return answer;
}

// The resynchronisation still due for an element without children happens here, before floats and
// positioned content are restored, because it can change float_area and stacking_list.
int CascadeEntry::FinishElement(LayoutContext* context, bool move_floats, bool move_positioned) {
    if (pending_resync) {
        pending_resync = 0;
        if (!Resynchronise(element, true, context ? context->tree : nullptr, context, false, nullptr)) return 0;
    }
    LayoutPort* port = GetLayoutPort();
    if (move_floats && float_area && port) port->RestoreFloats(float_area, context, element);
    if (move_positioned && stacking_list && port) port->RestorePositioned(stacking_list, context, element);
    return 1;
}

// Takes out of use the levels whose linked element is the target (exact) or precedes it, then
// recomputes what lies below them. In a chain BODY > B > P with B linked to P, a call on P's level
// for P skips B and computes P again with BODY as its parent. With no level changed it answers 1
// at once; 0 means failure.
int CascadeEntry::Resynchronise(MarkupElement* target, bool exact, DocumentTree* tree, LayoutContext* context,
                                bool restart, CascadeWalker* walker) {
    CascadeEntry* shallowest = nullptr;
    for (CascadeEntry* level = this; level; level = level->Shallower()) {
        if (!level->element) continue;
        if (level->skipped) {
            // A restart also revives levels that were skipped for a link which does not precede
            // the target.
            if (restart && !LinkedPrecedes(level->element, target)) {
                level->skipped = 0;
                shallowest = level;
            }
            continue;
        }
        const MarkupElement* linked = level->element->LinkedElement();
        if (!linked || !(exact ? linked == target : linked->Precedes(target))) continue;
        LayoutBoxFace* box = BoxFaceOf(level->element);
        if (box && box->GetContainer()) {
            // Closing a level that has a container also cuts off the containers nested in it:
            // their lines stop, and detached sends later content to the container further out.
            // Table cells and captions are exempt.
            for (CascadeEntry* inner = this; inner && inner != level; inner = inner->Shallower()) {
                // A level taken out of use further in (a list item closed
                // with its list) has finished its container's lines.
                if (inner->skipped) continue;
                LayoutBoxFace* inner_box = inner->element && inner->element != target ? BoxFaceOf(inner->element) : nullptr;
                if (!inner_box || !inner_box->GetContainer() || inner_box->IsTableCell() || inner_box->IsTableCaption())
                    continue;
                // An inner element that comes after the linked one is not affected by the link.
                if (linked->Precedes(inner->element)) continue;
                LayoutPort* port = GetLayoutPort();
                if (context && port && port->StopCurrentLine(inner_box->GetContainer(), context) == kLayoutFailed)
                    return 0;
                inner->detached = 1;
            }
        }
        if (!context) {
            // Without a layout context there is no box to finish, so the level is just marked and
            // its decorations are dropped.
            level->skipped = 1;
            if (walker) walker->DropLevelDecorations(level, exact ? target : nullptr);
        } else if (level->Pop(context, false) == -2) {
            return 0;
        }
        shallowest = level;
    }
    if (!shallowest) return 1;
    // Runs from shallow to deep, since each level inherits from the one recomputed before it. Text
    // nodes are left as they are.
    for (CascadeEntry* level = shallowest;; level = level->Deeper()) {
        if (level->element && !level->skipped && !level->element->IsTextNode()) {
            CascadeEntry* parent = level->Shallower() ? level->Shallower()->NearestActiveShallower() : nullptr;
            if (!level->ComputeProperties(tree, parent, true, false)) return 0;
        }
        if (level == this) break;
    }
    return 1;
}

namespace {

// The boxes of the non-skipped levels from the deepest one with an element
// up to the given level, deepest first.
template <typename Visit>
void VisitBoxesUpTo(CascadeEntry* top, Visit visit) {
    // Emptied levels may trail at the end of the chain, so the first one without an element ends
    // the descent.
    CascadeEntry* deepest = top;
    while (deepest->Deeper() && deepest->Deeper()->element) deepest = deepest->Deeper();
    for (CascadeEntry* level = deepest;; level = level->Shallower()) {
        if (!level->skipped)
            if (LayoutBoxFace* box = BoxFaceOf(level->element)) visit(*box);
        if (level == top) break;
    }
}

}  // namespace

void CascadeEntry::ResetLayoutStates() {
    VisitBoxesUpTo(this, [](LayoutBoxFace& box) { box.ResetLayoutState(); });
}

void CascadeEntry::UpdateLayouts(LayoutContext* context) {
    VisitBoxesUpTo(this, [context](LayoutBoxFace& box) { box.UpdateAfterLayout(context); });
}

// The mark sits on the element that a link points to, while the linking element answers through
// LinkedElement; an exact Resynchronise brings the two together.
bool CarriesMisnestingMark(const MarkupElement* element) {
    return element->HasPackedBit(MarkupElement::kLinkTargetBit);
}

// False for an element without a link.
bool LinkedPrecedes(const MarkupElement* element, const MarkupElement* target) {
    const MarkupElement* linked = element->LinkedElement();
    return linked && linked->Precedes(target);
}

}  // namespace velka
