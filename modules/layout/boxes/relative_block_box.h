#pragma once

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"

namespace velka {

// A relatively positioned block with z-index auto: it joins the
// positioned boxes of its stacking context at z-index 0 (painted after the
// content in flow, in document order with the others there), and its
// positioned descendants stack in that context too.
class RelativeBlockBox : public LinkedBox<RelativeOffsetBox<BlockBox>> {
public:
    using LinkedBox::LinkedBox;
};

// A relatively positioned block with a z-index.
class StackingRelativeBlockBox : public StackingBox<RelativeOffsetBox<BlockBox>> {
public:
    using StackingBox::StackingBox;
};

}  // namespace velka
