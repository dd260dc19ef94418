/*
 * Rebuilds the cascade levels from the root down to one element and sums the horizontal offset on
 * the way. The recursion climbs to the topmost element first, so each level is linked below a
 * finished parent level and can take its facts from there. Levels that still match are kept with
 * their properties, and LevelOffset then adds each unskipped level's share.
 */
#include "style/stack/layout_cascade_chain.h"

#include <cstdint>

#include "doctree/element/markup_element.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"

namespace velka {

namespace {

bool IsSet(std::int16_t left) { return left != CascadedProps::kAuto16; }

// What the level's box adds to the horizontal offset of the content.
int LevelOffset(const CascadeEntry* level, LayoutBoxFace* box, bool add) {
    if (!box) return 0;
    const CascadedProps& props = level->properties;
    int edges = props.border.left.width + props.margin_left;
    // Tested before the block case, so an out-of-flow block box counts even without add. With
    // border 2, margin 10, left 30 and padding 5 it gives 42, or 47 with add.
    if (box->IsOutOfFlow()) return edges + (IsSet(props.left) ? props.left : 0) + (add ? props.padding_left : 0);
    if (!add) return 0;
    if (box->IsBlockBox())
        return edges + props.padding_left + (box->IsPositioned() && IsSet(props.left) ? props.left : 0);
    if (box->IsTableCell()) {
        // The table's level is two above the cell's parent (row, row group).
        const CascadeEntry* table_level = level->Shallower();
        // Stops early when the chain is too short, which leaves no table and an offset of 0.
        for (int i = 0; i < 2 && table_level; ++i) table_level = table_level->Shallower();
        LayoutBoxFace* table_box = table_level ? BoxFaceOf(table_level->element) : nullptr;
        TableContent* table = table_box ? table_box->GetTableContent() : nullptr;
        LayoutPort* port = GetLayoutPort();
        if (!table || !port) return 0;
        const CascadedProps& table_props = table_level->properties;
        return port->GetColumnStart(table, level->element, table_props.border_spacing_x) - table_props.padding_left;
    }
    return 0;
}

}  // namespace

CascadeEntry* BuildLayoutCascadeChain(MarkupElement* element, DocumentTree* tree, CascadeEntry* root_level,
                                      MarkupElement* stop, int& x_offset, bool add, bool reuse) {
    LayoutBoxFace* box = BoxFaceOf(element);
    // Affects only the ancestors; this element's own share still uses add.
    bool add_above = add && !(box && box->IsOutOfFlow() && box->HasStaticX());
    MarkupElement* parent = element->ParentElement();
    CascadeEntry* parent_level =
        parent ? BuildLayoutCascadeChain(parent, tree, root_level, stop, x_offset, add_above, reuse) : root_level;
    if (!parent_level) return nullptr;

    CascadeEntry* level = parent_level->Deeper();
    bool linked = LinkedElementPrecedes(element, stop);
    bool keeps_links = box && (box->IsInlineBlock() || (box->IsInlineHolder() && box->GetTableContent()));
    if (linked && keeps_links) return nullptr;
    // Read before the level is changed below. With reuse, a linked element whose level was not
    // skipped stays unskipped.
    bool was_skipped = level && level->element == element && level->skipped;
    int skipped = linked && (!reuse || was_skipped) ? 1 : 0;
    if (!level) {
        level = AllocateCascadeEntry();
        if (!level) return nullptr;
        level->InsertAfter(parent_level);
    }
    if (level->element != element || level->skipped != skipped) {
        level->ClearDeeper(true);
        level->element = element;
        level->skipped = skipped;
        level->facts = parent_level->facts;
        if (!level->ComputeProperties(tree, parent_level->NearestActiveShallower(), false, false)) {
            level->Clear();
            return nullptr;
        }
    }
    // The sum is added to the caller's starting value, and a failure further down leaves the
    // ancestors' shares in it.
    if (!skipped) x_offset += LevelOffset(level, box, add);
    return level;
}

}  // namespace velka
