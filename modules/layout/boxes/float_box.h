#pragma once

#include "layout/boxes/block_box.h"

namespace velka {

// A block floated left or right, out of the flow.
//
// Not built yet: the float layout and the float areas it fills. Until then
// a float is laid out where the flow reaches it, as a plain block
// (BlockBox::Layout), and no container narrows its lines beside it; the
// container's BeginFloat and PlaceFloat have no caller.
class FloatBox : public BlockBox {
public:
    using BlockBox::BlockBox;
    int IsFloat() override { return 1; }
    // A float breaks no page of its container.
    int FindBreakInContainer(LayoutContext* context, int strictness) override {
        (void)context, (void)strictness;
        return 1;
    }
    // Floats are walked in the foreground phase (or a walk of one phase),
    // with both phases of their own content there.
    int TraverseEntry(BoxWalker* walker, CascadeEntry* level) override;
    // A float placed beside a line is reached through the line: it is
    // walked from the container's place.
    int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;
};

// A float with relative position.
class RelativeFloatBox : public FloatBox {
public:
    using FloatBox::FloatBox;
    int IsPositioned() override { return 1; }
};

}  // namespace velka
