/*
 * Answers the document tree's questions about layout boxes through one shared object. Questions
 * about a single box are passed straight to that box or its content, while those that need the
 * tree, the cascade or a walk go to the functions of box_queries_geometry. Methods that take a
 * LayoutBox use it without a null test, so the caller must already have a box. The class declares
 * no fields, so its answers depend on the boxes and trees passed in and not on the order of
 * earlier calls.
 */
#include "layout/factory/box_queries.h"

#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "layout/boxes/leaf_box.h"
#include "layout/content/box_content.h"
#include "layout/content/replaced_content.h"
#include "layout/content/scrollable_container.h"
#include "layout/factory/box_queries_geometry.h"
#include "layout/lists/css_counters.h"
#include "layout/tables/table_content.h"
#include "layout/walkers/run_walker.h"
#include "style/context/layout_document.h"

namespace velka {

namespace {

class BoxQueries final : public LayoutBoxQueries {
public:
    void MarkBoxDirty(LayoutBox* box) override { box->ResetWidths(); }
    void StyleChanged(LayoutBox* box) override { box->ResetWidths(); }
    // A box without table content is left alone, so the caller need not check the kind first.
    void RecomputeColumnWidths(LayoutBox* box) override {
        if (TableContent* table = box->GetTableContent()) table->RebuildColumns();
    }

    // The first match wins, so the order matters: a box that answers yes to both IsListItem and
    // IsBlockBox is reported as kListItem, and testing for a block earlier would hide that.
    // Holders of replaced contents count as inline.
    BoxKind KindOf(LayoutBox* box) override {
        if (box->IsTableCell()) return BoxKind::kTableCell;
        if (box->IsTableRow()) return BoxKind::kTableRow;
        if (box->IsTableColumn()) return BoxKind::kTableColumn;
        if (box->IsTableRowGroup()) return BoxKind::kRowGroup;
        if (box->IsTableCaption()) return BoxKind::kCaption;
        if (box->IsListItem()) return BoxKind::kListItem;
        if (box->IsBlockBox()) return BoxKind::kBlock;
        if (box->IsInlineBox() || box->IsInlineHolder()) return BoxKind::kInline;
        return BoxKind::kOther;
    }
    bool IsFloating(LayoutBox* box) override { return box->IsFloat(); }
    bool IsPositioned(LayoutBox* box) override { return box->IsPositioned(); }
    bool NeedsRebuild(LayoutBox* box) override {
        (void)box;
        return false;
    }
    // A box whose width is not a length follows its container's.
    bool DependsOnContainerSize(LayoutBox* box) override { return box->IsContentHolder() && !box->HasFixedWidth(); }
    bool NeedsLayout(LayoutBox* box) override {
        (void)box;
        return false;
    }
    bool ContentNeedsReflow(LayoutBox* box) override {
        (void)box;
        return false;
    }
    // The answer tells whether there was a content to reset; a box without one gives false and
    // nothing changes.
    bool ClearMeasured(LayoutBox* box) override {
        BoxContent* content = box->GetContent();
        if (!content) return false;
        content->ResetWidths();
        return true;
    }
    void TextChanged(LayoutBox* box) override { (void)box->InvalidateText(); }
    // An inline frame shows or hides its view with its element.
    int Notify(LayoutBox* box, BoxNotification notification, std::intptr_t argument) override {
        MarkupElement* element = box->GetElement();
        // The integer argument carries the address of a DocumentTree, so callers must pass a tree
        // pointer here whatever the notification is.
        LayoutDocument* document = LayoutDocumentOfTree(reinterpret_cast<const DocumentTree*>(argument));
        if (document && IsInlineFrameElement(element))
            document->ShowInlineFrame(element, notification == BoxNotification::kShown);
        return 0;
    }
    FormFieldObject* BoxFormObject(LayoutBox* box) override { return box->GetFormFieldObject(); }
    // The form control's content makes its widget anew at its next layout.
    int RebuildWidget(LayoutBox* box) override {
        // Fails without marking anything when the box has no content or its content has no form
        // field object. On success the widget itself is not yet replaced when this returns.
        BoxContent* content = box->GetContent();
        if (!content || !content->GetFormFieldObject()) return kStatusFailed;
        content->MarkControlChanged();
        return kStatusOk;
    }
    // Only the box is deleted here; a pointer the caller still keeps to it is dangling afterwards.
    void DeleteBox(LayoutBox* box) override { delete box; }
    void DropCounterEntries(MarkupElement* element, DocumentTree* tree) override {
        // The cast gives null for a document that is not a LayoutDocument, the same value as for a
        // missing tree.
        auto* document = tree ? dynamic_cast<LayoutDocument*>(tree->Document()) : nullptr;
        if (CssCounters* counters = FindCssCounters(document)) counters->RemoveElement(element);
    }
    int CreatePlaceholderBox(MarkupElement* element) override {
        // The element is given its box only after the allocation succeeded, so on -2 its box
        // pointer is unchanged. CreateLayoutBox uses the same -2 for lack of memory.
        auto* box = new (std::nothrow) PlaceholderBox(element);
        if (!box) return -2;
        element->SetLayoutBox(box);
        return 0;
    }
    // The style side has no reading of display hints yet: unknown display,
    // no float, static position (a changed display then rebuilds the box).
    DisplayHints ReadDisplayHints(const MarkupElement* element) override {
        (void)element;
        return {};
    }

    // The list must come in empty, otherwise the answer is kStatusWrongState. It is emptied again
    // if the chain cannot be built.
    int BuildAncestorCascade(MarkupElement* element, DocumentTree* tree, ListHead* levels,
                             MarkupElement* stop) override {
        return BuildElementAncestorCascade(element, tree, levels, stop);
    }
    // The velka:: prefix is needed: without it the name would find this method itself and the call
    // would recurse without end.
    int RunWalker(MarkupElement* element, BoxWalker* walker) override { return velka::RunWalker(element, walker); }
    // Answers 1 with hit filled in, or 0 with hit untouched. Only mode 1 is told apart from the
    // other values.
    int TestPoint(MarkupElement* element, DocumentTree* tree, int x, int y, int mode, ElementHit& hit) override {
        return TestElementPoint(element, tree, x, y, mode, hit);
    }
    // Answers 1 when out was filled, otherwise 0. The result holds edges, not sizes: the border
    // box of a 100 by 50 block at 10, 20 comes back as 10, 20, 110, 70.
    int GetBoxRectangle(MarkupElement* element, DocumentTree* tree, BoxRectangleKind kind,
                        ElementRectangle& out) override {
        return MeasureElementBox(element, tree, kind, out);
    }
    bool GetImageSize(MarkupElement* element, DocumentTree* tree, int& width, int& height) override {
        return KnownImageSize(element, tree, width, height);
    }
    // Success is 3 here, not kStatusOk, so callers must not compare with kStatusOk alone.
    int RecomputeBaseFontState(MarkupElement* element, DocumentTree* tree) override {
        return RecomputeBaseFont(element, tree);
    }
    // Undoes narrow fit: a page measured at 800 with a fit of 4 / 5 needs 1000.
    int MeasureNeededWidth(MarkupElement* root, DocumentTree* tree) override { return MeasurePageWidth(root, tree); }
    MarkupElement* FindOffsetParent(MarkupElement* element) override { return FindOffsetParentElement(element); }
    MarkupElement* FindPositioningContainer(MarkupElement* element) override {
        return FindPositionedAncestor(element);
    }
    // An element without a box, or whose box has no scrollable container, gives 0 and nothing
    // moves.
    int ScrollTo(MarkupElement* element, int x, int y) override {
        LayoutBox* box = element->GetLayoutBox();
        ScrollableContainer* container = box ? box->GetScrollableContainer() : nullptr;
        return container ? container->ScrollTo(x, y) : 0;
    }
};

BoxQueries GlobalQueries;

}  // namespace

// The object has static storage, so callers must not delete it.
LayoutBoxQueries* GetBoxQueries() { return &GlobalQueries; }

}  // namespace velka
