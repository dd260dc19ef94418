/*
 * Records in each element's flags word what a change means for layout: a dirty mark asks for a new
 * layout, a restyle mark for a new box as well. The dirty mark climbs from the changed element to
 * the root, where a deferred reflow is posted. The restyle mark flags its element and normally
 * starts the same climb at the parent. The remaining methods walk a subtree in document order, ask
 * the box or style service about its elements, and pass the answers to those two marks or send the
 * boxes a message. They do nothing when the service they need is not set.
 */
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/services/style_services.h"

namespace velka {

namespace {

bool IsTextLike(const MarkupElement& element) {
    const int type = element.Type();
    return (type >= kElementText && type <= 133) || type == kElementDeclaration;
}

// Both sides must be unpositioned: the hints describe the new style, while the box still reflects
// the layout it was built for.
bool IsStaticBox(LayoutBox* box, const DisplayHints& hints) {
    return hints.static_position && !GlobalLayoutBoxQueries->IsPositioned(box);
}

// True when the element's box still suits its new display.
bool BoxStillFits(const MarkupElement& element, LayoutBox* box, const DisplayHints& hints) {
    // CheckRestyle asks this after a display change, and a false answer makes it mark the element
    // for a rebuild.
    const BoxKind kind = GlobalLayoutBoxQueries->KindOf(box);
    const DisplayValue display = hints.display;
    // Elements outside HTML have no tag to judge by, so only an unpositioned inline box that stays
    // inline is kept.
    if (!element.IsHtml()) return display == DisplayValue::kInline && kind == BoxKind::kInline && IsStaticBox(box, hints);
    switch (element.Type()) {
    case kTagP: case kTagUl: case kTagOl: case kTagDl: case kTagDt: case kTagDd: case kTagHr: case kTagPre:
    case kTagDir: case kTagDiv: case kTagXmp: case kTagMenu: case kTagForm: case kTagBody: case kTagHtml:
    case kTagCenter: case kTagLegend: case kTagAddress: case kTagIsindex: case kTagListing: case kTagMarquee:
    case kTagFieldset: case kTagPlaintext: case kTagBlockquote:
        return kind == BoxKind::kBlock && display == DisplayValue::kBlock && IsStaticBox(box, hints);
    // List items and the inner table parts are judged by kind and display alone. CheckRestyle
    // deals with positioned boxes in a separate step.
    case kTagLi: return kind == BoxKind::kListItem && display == DisplayValue::kListItem;
    case kTagTh:
    case kTagTd: return kind == BoxKind::kTableCell && display == DisplayValue::kTableCell;
    case kTagTr: return kind == BoxKind::kTableRow && display == DisplayValue::kTableRow;
    case kTagCol:
    case kTagColgroup:
        return kind == BoxKind::kTableColumn &&
               (display == DisplayValue::kTableColumnGroup || display == DisplayValue::kTableColumn);
    case kTagTbody: case kTagTfoot: case kTagThead:
        return kind == BoxKind::kRowGroup &&
               (display == DisplayValue::kTableRowGroup || display == DisplayValue::kTableHeaderGroup ||
                display == DisplayValue::kTableFooterGroup);
    case kTagCaption: return kind == BoxKind::kCaption && display == DisplayValue::kTableCaption;
    case kTagTable:
        // A table keeps a block box for the table display and an inline box for the inline table
        // display. A block box whose display becomes kInlineTable matches neither pair and is
        // rebuilt.
        return ((display == DisplayValue::kTable && kind == BoxKind::kBlock) ||
                (display == DisplayValue::kInlineTable && kind == BoxKind::kInline)) &&
               IsStaticBox(box, hints);
    case kTagFont:
        // A size of 4 gives up the box whatever the display, while a size of 3 goes on to the
        // inline test at the end.
        if (element.GetAttr(kAttrSize, kValueNumber, 3, element.NamespaceIndex()) > 3) return false;
        break;
    case kTagArea: case kTagMeta: case kTagBase: case kTagLink: case kTagTitle: case kTagStyle: case kTagScript:
        return false;
    default: break;
    }
    // Tags not named above arrive here with smaller fonts. A span with an inline box whose display
    // turns to block fails the first test.
    return display == DisplayValue::kInline && kind == BoxKind::kInline && IsStaticBox(box, hints);
}

bool IsReplacedType(const MarkupElement& element) {
    if (!element.IsHtml()) return false;
    const int type = element.Type();
    return type == kTagImg || type == kTagEmbed || type == kTagObject || type == kTagApplet || type == kTagIframe;
}

// Walks the subtree in document order; visit answers false to pass over the
// node's descendants.
template <typename Visit>
void WalkSubtree(MarkupElement* element, Visit visit) {
    // The end is fixed before the first visit. It is null when nothing follows the subtree, and
    // then the null test ends the walk.
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* node = element; node && node != end;) {
        auto* current = static_cast<MarkupElement*>(node);
        // The step is taken after visit returns, so visit may change flags but must leave the
        // current node linked in the tree.
        node = visit(*current) ? current->Next() : current->NextSkipChildren();
    }
}

// The elements of a subtree whose box answers the question are marked
// dirty with the box flag.
template <typename Question>
void MarkWhereBoxAnswers(MarkupElement* element, DocumentTree* document, Question question) {
    if (!GlobalLayoutBoxQueries) return;
    WalkSubtree(element, [&](MarkupElement& current) {
        // The walk goes on below a marked element, because each descendant's box has to answer for
        // itself.
        if (current.GetLayoutBox() && question(current.GetLayoutBox())) current.MarkDirty(document, true, false);
        return true;
    });
}

void PostRootReflow(DocumentTree* document, bool clear_cache) {
    DocumentHooks* hooks = document->Document();
    if (!hooks) return;
    // The cached layout is dropped before the reflow is posted. Only marks that concern boxes ask
    // for this.
    if (clear_cache) hooks->ClearCachedLayout();
    hooks->PostDeferredReflow();
}

}  // namespace

void MarkupElement::MarkDirty(DocumentTree* document, bool box, bool own_content) {
    if (!document) return;
    // This is set before the climb, which may return at once on an element that is already dirty.
    if (own_content) flags_ |= kOwnContentFlag;
    MarkupElement* last = nullptr;
    for (MarkupElement* element = this; element; element = element->ParentElement()) {
        // A marked element means an earlier climb has already passed through its ancestors, so
        // this one can stop. A box climb also needs kBoxToldFlag: an element marked dirty without
        // its box is passed through again, so that its box and those above it are told.
        if ((element->flags_ & kReflowDirtyFlag) && (!box || (element->flags_ & kBoxToldFlag))) return;
        element->flags_ |= kReflowDirtyFlag;
        if (box) {
            if (GlobalLayoutBoxQueries && element->layout_box_) GlobalLayoutBoxQueries->MarkBoxDirty(element->layout_box_);
            element->flags_ |= kBoxToldFlag;
        }
        last = element;
    }
    // The reflow is posted only when the climb reached the tree's root element. A detached subtree
    // keeps its flags and posts nothing, and a climb that stopped early relies on the one before
    // it.
    if (last && last == document->GetRootElement() && last->Type() == kElementRoot) PostRootReflow(document, box);
}

void MarkupElement::MarkForRestyle(DocumentTree* document, int following_siblings) {
    if (!document) return;
    const bool frame = IsHtml() && (Type() == kTagFrameset || Type() == kTagFrame);
    DocumentHooks* hooks = document->Document();
    // Frames are handled by a frameset reflow as a whole, so neither the flags nor the following
    // siblings are touched.
    if (frame && hooks && hooks->HasFrames()) {
        hooks->PostFramesetReflow();
        return;
    }
    // The flag is set before any call to a parent or the root, so a second request finds it and
    // the recursion ends. The siblings below are still handled.
    if (!(flags_ & kRebuildFlag)) {
        flags_ = (flags_ | kReflowDirtyFlag | kRebuildFlag) & ~kStyleKeptFlag;
        MarkupElement* parent = ParentElement();
        // Boxes for content that layout inserted come from the element that caused it, so the
        // request is handed to the parent, and climbs further while the same test holds there.
        if (InsertedBy() == kInsertedByLayout || (parent && parent->InsertedBy() == kInsertedByLayout)) {
            if (parent) parent->MarkForRestyle(document, 0);
        } else if (parent) {
            // The parent only needs a new layout around the rebuilt child, so it gets the dirty
            // mark and not the restyle mark.
            parent->MarkDirty(document, true, false);
            MarkupElement* root = document->GetRootElement();
            // A restyle of the body takes the root with it. The test against this keeps a body
            // that is itself the root from calling itself.
            if (IsHtmlType(kTagBody) && root && root != this) root->MarkForRestyle(document, 0);
        } else if (this == document->GetRootElement()) {
            // With no parent there is no climb to post the reflow, so the root posts it directly.
            PostRootReflow(document, true);
        }
    }
    // Text and declarations are passed over without using up the count. With a count of 2 and the
    // siblings text, b, i, u, the elements b and i are marked and u is not.
    for (MarkupElement* sibling = NextSiblingElement(); sibling && following_siblings > 0;
         sibling = sibling->NextSiblingElement()) {
        if (IsTextLike(*sibling)) continue;
        sibling->MarkForRestyle(document, 0);
        --following_siblings;
    }
}

// Each boxed element of the subtree ends up either marked for a rebuild, with its descendants
// passed over, or told that its style changed. Elements without a box are skipped, but their
// descendants are still visited.
void MarkupElement::CheckRestyle(DocumentTree* document, bool display_changed, bool float_changed, bool table) {
    LayoutBoxQueries* queries = GlobalLayoutBoxQueries;
    if (!document || !queries) return;
    WalkSubtree(this, [&](MarkupElement& element) {
        LayoutBox* box = element.layout_box_;
        if (!box) return true;
        const DisplayHints hints = queries->ReadDisplayHints(&element);
        const bool floats = queries->IsFloating(box);
        // When the float value changed, an element is rebuilt if it should float now and its box
        // does not. Otherwise an element whose box floats already is rebuilt.
        if (float_changed ? hints.floats && !floats : floats) element.MarkForRestyle(document, 0);
        // A rebuild covers a plain reflow, so the dirty mark and the display test are only for
        // elements not yet marked for one.
        if (!(element.flags_ & kRebuildFlag)) {
            element.MarkDirty(document, true, false);
            if (display_changed && !BoxStillFits(element, box, hints)) element.MarkForRestyle(document, 0);
        }
        // Replaced elements are rebuilt whatever changed.
        if (IsReplacedType(element)) element.MarkForRestyle(document, 0);
        if (table && element.IsHtmlType(kTagTable)) queries->RecomputeColumnWidths(box);
        if (queries->IsPositioned(box) && queries->NeedsRebuild(box)) element.MarkForRestyle(document, 0);
        // The rebuild flag may come from the steps above or from an earlier request. Descendants
        // are left out because the rebuild starts at this element.
        if (element.flags_ & kRebuildFlag) return false;
        queries->StyleChanged(box);
        return true;
    });
}

int MarkupElement::EnsurePlaceholderBoxes() {
    if (!GlobalLayoutBoxQueries) return kStatusOk;
    // Climbs from this element to the nearest ancestor that has a box, creating one at each step.
    // On failure the boxes already made stay in place.
    for (MarkupElement* element = this; element && !element->layout_box_; element = element->ParentElement())
        if (GlobalLayoutBoxQueries->CreatePlaceholderBox(element) < 0) return kStatusOutOfMemory;
    return kStatusOk;
}

void MarkupElement::MarkSubtreeForReflow(DocumentTree* document) {
    MarkWhereBoxAnswers(this, document, [](LayoutBox* box) { return GlobalLayoutBoxQueries->DependsOnContainerSize(box); });
}

void MarkupElement::MarkDirtyWhereBoxAsks(DocumentTree* document) {
    MarkWhereBoxAnswers(this, document, [](LayoutBox* box) { return GlobalLayoutBoxQueries->NeedsLayout(box); });
}

void MarkupElement::MarkReplacedContentDirty(DocumentTree* document) {
    if (!GlobalLayoutBoxQueries) return;
    WalkSubtree(this, [&](MarkupElement& element) {
        // The first element on a branch whose content needs reflow is marked without telling its
        // box, and its descendants are passed over. Other elements let the walk go deeper.
        if (!element.layout_box_ || !GlobalLayoutBoxQueries->ContentNeedsReflow(element.layout_box_)) return true;
        element.MarkDirty(document, false, false);
        return false;
    });
}

void MarkupElement::ClearContentFlag() {
    if (!GlobalLayoutBoxQueries) return;
    WalkSubtree(this, [](MarkupElement& element) {
        // A box that answers true to ClearMeasured ends the walk on that branch.
        return !(element.layout_box_ && GlobalLayoutBoxQueries->ClearMeasured(element.layout_box_));
    });
}

void MarkupElement::RestyleMatchingElements(DocumentTree* document, AuthorSheet* sheet, int media_bits) {
    if (!document || !sheet || !GlobalStyleServices) return;
    const bool exact_names = document->MatchMode() != 0;
    WalkSubtree(this, [&](MarkupElement& element) {
        // Text is never matched against the sheet. An element that may match is restyled and its
        // subtree skipped, so a match deeper down costs no second request.
        if (IsTextLike(element) || !GlobalStyleServices->SheetMayMatch(sheet, document, &element, media_bits, exact_names))
            return true;
        element.MarkForRestyle(document, 0);
        return false;
    });
}

void MarkupElement::NotifyLayoutBoxes(int notification, std::intptr_t argument) {
    if (!GlobalLayoutBoxQueries) return;
    WalkSubtree(this, [&](MarkupElement& element) {
        // The result is dropped on purpose: every box gets the message even when one of them
        // fails.
        if (element.layout_box_)
            (void)GlobalLayoutBoxQueries->Notify(element.layout_box_, static_cast<BoxNotification>(notification),
                                                 argument);
        return true;
    });
}

int MarkupElement::NotifyLayoutBoxesChecked(int notification, std::intptr_t argument) {
    if (!GlobalLayoutBoxQueries) return kStatusOk;
    int status = kStatusOk;
    const TreeNode* end = NextSkipChildren();
    // A plain loop is used here because WalkSubtree can skip descendants but cannot stop
    // altogether, and running out of memory must end the walk.
    for (TreeNode* node = this; node && node != end && status != kStatusOutOfMemory; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->layout_box_)
            status = GlobalLayoutBoxQueries->Notify(element->layout_box_, static_cast<BoxNotification>(notification),
                                                    argument);
    }
    // Other failures do not stop the walk and are reported as success.
    return status == kStatusOutOfMemory ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace velka
