#pragma once

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"

namespace velka {

// A relatively positioned block with z-index auto.
class RelativeBlockBox : public RelativeOffsetBox<BlockBox> {
public:
    using RelativeOffsetBox::RelativeOffsetBox;
};

// A relatively positioned block with a z-index.
class StackingRelativeBlockBox : public StackingBox<RelativeBlockBox> {
public:
    using StackingBox::StackingBox;
};

}  // namespace velka
