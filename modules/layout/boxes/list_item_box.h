#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"

namespace velka {

// The box of a list item: a block that also numbers the item and sizes its
// marker. Ordinal word: the number (bits 0-29), a marker image (bit 30),
// the image's size known (bit 31).
class ListItemBox : public BlockBox {
public:
    using BlockBox::BlockBox;

    int IsListItem() override { return 1; }

    std::int16_t marker_width() const { return marker_width_; }
    std::int16_t marker_height() const { return marker_height_; }
    void SetMarkerSize(int width, int height) {
        marker_width_ = static_cast<std::int16_t>(width);
        marker_height_ = static_cast<std::int16_t>(height);
    }
    std::uint32_t ordinal_word() const { return ordinal_word_; }
    void SetOrdinalWord(std::uint32_t word) { ordinal_word_ = word; }

private:
    std::int16_t marker_width_ = 0;
    std::int16_t marker_height_ = 0;
    std::uint32_t ordinal_word_ = 0;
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
