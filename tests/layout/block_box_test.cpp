/*
 * Tests a block box built by hand, without running a layout: how it passes questions on to its
 * content, leaves its container's entry list when deleted, keeps its overflow and works out its
 * clip. Width and height are written straight into the container, so the expected numbers follow
 * from those. Overflow is kept as a distance past each edge, while GetOverflowExtent turns it back
 * into one area with a position and a size.
 */
#include <gtest/gtest.h>

#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout_fixture.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A block of a fixed size: its container holds the height, the used width
// is set.
struct SizedBlock {
    SizedBlock(MarkupElement* element, int width, int height) {
        // The container is made first because the box takes it in its constructor.
        container = new (std::nothrow) BlockContainer(nullptr);
        box = new (std::nothrow) BlockBox(element, container);
        container->SetUsedWidth(width);
        container->AddHeight(height);
        element->SetLayoutBox(box);
    }
    BlockContainer* container = nullptr;
    BlockBox* box = nullptr;
};

using BlockBoxTest = LayoutFixture;

TEST_F(BlockBoxTest, TheBoxForwardsToItsContent) {
    MarkupElement* div = Make(kTagDiv);
    SizedBlock block(div, 200, 50);
    BlockBox* box = block.box;
    EXPECT_EQ(box->GetWidth(), 200);
    EXPECT_EQ(box->GetHeight(), 50);
    EXPECT_EQ(box->GetContainer(), block.container);
    EXPECT_EQ(box->GetTableContent(), nullptr);
    EXPECT_FALSE(box->IsTablePart());
    EXPECT_TRUE(box->IsContentHolder());
    EXPECT_TRUE(box->IsBlockBox());
    EXPECT_EQ(box->GetContentHeight(), 0) << "the container's entries reach nowhere yet";
    EXPECT_EQ(box->Face()->GetHeight(), 50);
    box->SetY(30);
    EXPECT_EQ(box->Face()->GetY(), 30);
    box->SetFlags(BlockBox::kBreakBefore | BlockBox::kFixedWidth);
    // Only the break-before bit was set, so the entry must answer 1 for before and 0 for after.
    EXPECT_EQ(box->Face()->BreakAllowedBefore(), 1);
    EXPECT_EQ(box->Face()->BreakAllowedAfter(), 0);
    EXPECT_TRUE(box->HasFixedWidth());
    EXPECT_EQ(box->Face()->GetBlockBox(), box);
}

TEST_F(BlockBoxTest, DeletingABlockTakesItOutOfItsContainersList) {
    MarkupElement* div = Make(kTagDiv);
    MarkupElement* p = Make(kTagP, div);
    SizedBlock outer(div, 200, 50);
    // Not made with SizedBlock, which would leave P's layout box pointing at a block that the test
    // deletes itself.
    auto* inner = new (std::nothrow) BlockBox(p, new (std::nothrow) BlockContainer(nullptr));
    inner->Face()->AppendTo(&outer.container->Entries());
    EXPECT_EQ(outer.container->GetFirstBlockBox(), inner);
    delete inner;
    EXPECT_EQ(outer.container->IsEmpty(), 1);
}

TEST_F(BlockBoxTest, OverflowGrowsByExtentsAndReportsTheWholeArea) {
    MarkupElement* div = Make(kTagDiv);
    SizedBlock block(div, 100, 40);
    BlockBox* box = block.box;
    EXPECT_EQ(box->AddOverflow({0, 100, 0, 40}), 0) << "inside the box nothing grows";
    // The numbers are x, width, y and height. The right edge is -5 + 120 = 115, which is 15 past
    // the box's 100, and the bottom edge is -3 + 60 = 57, which is 17 past its 40.
    EXPECT_EQ(box->AddOverflow({-5, 120, -3, 60}), 1);
    EXPECT_EQ(box->OverflowLeft(), 5);
    EXPECT_EQ(box->OverflowRight(), 15);
    EXPECT_EQ(box->OverflowTop(), 3);
    EXPECT_EQ(box->OverflowBottom(), 17);
    // The way back adds the box itself again: 5 + 100 + 15 = 120 wide and 3 + 40 + 17 = 60 high.
    OverflowExtent extent = box->GetOverflowExtent();
    EXPECT_EQ(extent.x, -5);
    EXPECT_EQ(extent.y, -3);
    EXPECT_EQ(extent.width, 120);
    EXPECT_EQ(extent.height, 60);

    // The first number is taken off the bottom overflow and the second is the least that may
    // remain: 17 - 10 = 7, then 7 - 10 = -3, which is raised to 2.
    box->ClampBottomOverflow(10, 2);
    EXPECT_EQ(box->OverflowBottom(), 7);
    box->ClampBottomOverflow(10, 2);
    EXPECT_EQ(box->OverflowBottom(), 2) << "not below the minimum";

    // An unbounded width marks the right unbounded even from the left.
    EXPECT_EQ(box->AddOverflow({-20, FlowBox::kUnboundedRight, 0, 10}), 1);
    EXPECT_EQ(box->OverflowRight(), FlowBox::kUnboundedRight);
    EXPECT_EQ(box->GetOverflowExtent().width, 0x7fff);

    // An overflow top beyond 65535 is unbounded: the extent starts far up.
    EXPECT_EQ(box->AddOverflow({0, 10, -70000, 10}), 1);
    extent = box->GetOverflowExtent();
    EXPECT_EQ(extent.y, FlowBox::kUnboundedTopY);
    EXPECT_EQ(extent.height, FlowBox::kUnboundedBottom);
    // The bottom overflow is still 2 here, since neither of the two areas added after the clamp
    // reached below the box, and 2 - 1 = 1.
    box->ClampBottomOverflow(1, 0);
    EXPECT_EQ(box->OverflowBottom(), 1);
}

// An absolutely positioned block (for the clip rule).
struct OutOfFlowBox : BlockBox {
    using BlockBox::BlockBox;
    bool IsOutOfFlow() override { return true; }
};

TEST_F(BlockBoxTest, ClipsApplyToOutOfFlowBoxesOnly) {
    CascadedProps props;
    props.Reset(nullptr, nullptr);
    props.clip_top = 5;
    props.clip_bottom = 30;
    props.clip_left = 10;
    props.clip_right = static_cast<std::int16_t>(0x8001);  // auto: the box's width
    props.border.right.width = 2;
    props.border.bottom.width = 4;

    MarkupElement* relative = Make(kTagDiv);
    SizedBlock in_flow(relative, 100, 40);
    OverflowExtent extent = in_flow.box->GetClipExtent(props, true);
    EXPECT_EQ(extent.x, 0) << "a clip on a box in the flow is ignored";
    EXPECT_EQ(extent.width, 100);
    EXPECT_EQ(extent.height, 40);

    // Built by hand because SizedBlock makes a plain BlockBox, which is in the flow.
    auto* container = new (std::nothrow) BlockContainer(nullptr);
    container->SetUsedWidth(100);
    container->AddHeight(40);
    OutOfFlowBox absolute(Make(kTagDiv), container);
    extent = absolute.GetClipExtent(props, true);
    // The clip runs from 10 to the automatic right edge at 100 and from 5 to 30, so 90 by 25
    // remain.
    EXPECT_EQ(extent.x, 10);
    EXPECT_EQ(extent.width, 90);
    EXPECT_EQ(extent.y, 5);
    EXPECT_EQ(extent.height, 25);

    props.overflow = kCssKeywordHidden;  // with hidden overflow the borders are cut first
    // Cutting off the right border of 2 and the bottom border of 4 leaves 98 by 36. The clip's 90
    // by 25 is smaller both ways and decides.
    extent = absolute.GetClipExtent(props, true);
    EXPECT_EQ(extent.width, 90) << "the clip narrows the border-cut width";
    EXPECT_EQ(extent.height, 25);
    props.clip_bottom = 60;
    // The clip would now be 60 - 5 = 55 high, more than the 36 left without the border.
    extent = absolute.GetClipExtent(props, true);
    EXPECT_EQ(extent.height, 36) << "a clip beyond the box keeps the border-cut height";
}

}  // namespace
}  // namespace velka
