#pragma once

#include "layout/boxes/block_box.h"

namespace velka {

// A block floated left or right, out of the flow.
class FloatBox : public BlockBox {
public:
    using BlockBox::BlockBox;
    int IsFloat() override { return 1; }
};

// A float with relative position.
class RelativeFloatBox : public FloatBox {
public:
    using FloatBox::FloatBox;
    int IsPositioned() override { return 1; }
};

}  // namespace velka
