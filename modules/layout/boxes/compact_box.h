#pragma once

#include "layout/boxes/block_box.h"
#include "layout/floats/float_area.h"

namespace velka {

// A compact element that stays a block (it did not fit into the margin of
// the block after it).
class CompactBox : public BlockBox {
public:
    using BlockBox::BlockBox;
    bool IsCompact() override { return true; }
};

// A static block, table or marquee whose overflow is not visible, and any
// marquee: the box starts a block formatting context of its own.
class BlockFormattingBox : public BlockBox {
public:
    using BlockBox::BlockBox;
    FloatArea* GetFloatArea() override { return &area_; }

private:
    FloatArea area_;
};

}  // namespace velka
