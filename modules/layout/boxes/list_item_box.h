#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/lists/list_item_numbering.h"

namespace velka {

// The box of a list item: a block that also numbers the item and sizes its
// marker before its block layout. Ordinal word: the number (bits 0-29), a
// marker image (bit 30), the image's size known (bit 31).
class ListItemBox : public BlockBox {
public:
    using BlockBox::BlockBox;

    bool IsListItem() override { return true; }
    // Numbers the item and sizes its marker, unless the pass resumes inside
    // the item, then lays it out as a block.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    void CheckAfterReflow(LayoutDocument* document) override;

    std::int16_t MarkerWidth() const { return marker_.width; }
    std::int16_t MarkerHeight() const { return marker_.height; }
    std::uint32_t OrdinalWord() const { return marker_.ordinal_word; }

private:
    ListItemMarker marker_;
};

// A relatively positioned list item, z-index auto.
class RelativeListItemBox : public RelativeOffsetBox<ListItemBox> {
public:
    using RelativeOffsetBox::RelativeOffsetBox;
};

// A relatively positioned list item with a z-index.
class StackingListItemBox : public StackingBox<RelativeListItemBox> {
public:
    using StackingBox::StackingBox;
};

}  // namespace velka
