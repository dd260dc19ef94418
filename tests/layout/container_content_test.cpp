/*
 * Checks a container's own bookkeeping on lists and records set up by hand, with no text or inline
 * content laid out. A test links block entries and lines into the container's list, writes widths
 * or line counts directly, and then calls one step such as FinishLayout, UpdateBoxSize or
 * CollapseTopMargin. Steps that depend on a running pass need TakeLayoutState first, since the
 * counts and collapsed margins live in the state it attaches. Lines belong to the list and are
 * freed with it, while block entries are borrowed, so tests with entries on the stack unlink them
 * before they end. The last two tests cover the pool those states come from, which is shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/allocation.h"
#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"

namespace velka {
namespace {

using ContainerContentTest = LayoutFixture;

// A box with a block container, its element's cascade level and a layout
// record that points at it.
struct ContainerBox {
    // Wires the parts in order: the container becomes the box's content and the box the element's,
    // then the level takes its properties and container from the shallower level. The record is
    // begun last, when the level already has its element and properties. Nothing here deletes the
    // box or the container.
    ContainerBox(MarkupElement* element, CascadeEntry* shallower, ListHead& chain) {
        box = new (std::nothrow) PlainBox(element);
        container = new (std::nothrow) BlockContainer(box);
        box->SetContent(container);
        element->SetLayoutBox(box);
        level.element = element;
        level.properties.Reset(shallower ? &shallower->properties : nullptr, nullptr);
        level.container = shallower ? shallower->container : nullptr;
        level.AppendTo(&chain);
        box->BeginRecord(&level);
    }
    PlainBox* box = nullptr;
    BlockContainer* container = nullptr;
    // Held by value and linked into the caller's chain, so the struct must stay where it was
    // built: a copy would not be the entry the chain points at.
    CascadeEntry level;
};

// Without entries the height and baseline are 0, but the minimum percent is 100, the whole,
// because no block asks for less.
TEST_F(ContainerContentTest, AnEmptyContainerAnswersNothing) {
    MarkupElement* div = Make(kTagDiv);
    ListHead chain;
    ContainerBox block(div, nullptr, chain);
    ContainerContent* c = block.container;
    EXPECT_EQ(c->GetContentHeight(), 0);
    EXPECT_EQ(c->GetBaseline(), 0);
    EXPECT_EQ(c->IsEmpty(), 1);
    EXPECT_EQ(c->GetFirstBlockBox(), nullptr);
    EXPECT_EQ(c->GetMinimumPercent(), 100);
    EXPECT_EQ(c->GetWidth(), -1);  // no used width yet
    // Set to something other than 0 first, so that the 0 read after FinishLayout shows that
    // finishing an empty container clears the class.
    c->SetLineClass(2);
    ASSERT_TRUE(c->TakeLayoutState());
    LayoutContext context(nullptr);
    EXPECT_EQ(c->FinishLayout(&context), 1);
    EXPECT_EQ(c->GetLineClass(), 0);
    // FinishLayout ends the pass and detaches the state that TakeLayoutState attached.
    EXPECT_EQ(c->GetState(), nullptr);
}

// The two kinds of entry have different owners: a line dies with the container, while a block
// entry is just unlinked and still knows its box.
TEST_F(ContainerContentTest, DeletingAContainerKeepsTheBlockBoxesAndFreesItsLines) {
    MarkupElement* div = Make(kTagDiv);
    MarkupElement* p = Make(kTagP, div);
    PlainBox child(p);
    BlockEntry face(&child, 0, 20);
    auto* container = new (std::nothrow) ContainerContent(nullptr);
    // Read after the container is allocated but before the line is. Freeing the line alone would
    // bring the count back to this value, so a smaller one shows that the container's memory was
    // uncounted too.
    std::uint32_t before = Used();
    auto* line = new (std::nothrow) Line();
    line->top = 20;
    line->height = 16;
    line->baseline = 12;
    face.AppendTo(&container->Entries());
    line->AppendTo(&container->Entries());
    // The height reaches to the bottom of the last entry: the line's top 20 plus its height 16.
    // The baseline of 20 is not the line's, which would lie at 20 + 12 = 32; it matches the bottom
    // of the block that comes first.
    EXPECT_EQ(container->GetContentHeight(), 36);
    EXPECT_EQ(container->GetBaseline(), 20);
    EXPECT_EQ(container->GetFirstBlockBox(), &child);
    delete container;
    EXPECT_EQ(face.Head(), nullptr);
    EXPECT_EQ(face.GetBlockBox(), &child);
    EXPECT_LT(Used(), before);  // the line and the container are uncounted
}

// The container asks the box behind each block entry for its percent, so overriding
// GetMinimumPercent is enough to feed it 80 and 60.
TEST_F(ContainerContentTest, TheMinimumPercentIsTheSmallestOfTheBlockEntries) {
    struct PercentBox : PlainBox {
        PercentBox(MarkupElement* e, int percent) : PlainBox(e), percent(percent) {}
        int GetMinimumPercent() override { return percent; }
        int percent;
    };
    MarkupElement* div = Make(kTagDiv);
    PercentBox a(Make(kTagP, div), 80);
    PercentBox b(Make(kTagP, div), 60);
    ContainerContent container(nullptr);
    BlockEntry fa(&a, 0, 10);
    BlockEntry fb(&b, 10, 10);
    fa.AppendTo(&container.Entries());
    fb.AppendTo(&container.Entries());
    EXPECT_EQ(container.GetSmallestChildValue(), 60);
    EXPECT_EQ(container.GetMinimumPercent(), 60);
    // The entries were declared after the container and are destroyed before it. Unlinking them
    // here leaves its list empty by the time its destructor goes through it.
    fa.Unlink();
    fb.Unlink();
}

// SetWidths takes minimum, preferred and maximum in that order. ResetWidths clears all three but
// leaves the line class alone, so the class outlives a new measurement.
TEST_F(ContainerContentTest, WidthWordsKeepTheirFlagsWhenReset) {
    ContainerContent container(nullptr);
    container.SetWidths(120, 300, 4000);
    container.SetLineClass(3);
    int minimum = 0;
    int maximum = 0;
    EXPECT_EQ(container.GetMinMaxWidths(minimum, maximum), 1);
    EXPECT_EQ(minimum, 120);
    EXPECT_EQ(maximum, 4000);
    EXPECT_EQ(container.GetPreferredWidth(), 300);
    std::uint32_t previous = container.ResetWidths();
    // The returned word holds the old minimum in its low 15 bits; the mask drops whatever sits
    // above them.
    EXPECT_EQ(previous & 0x7FFF, 120u);
    EXPECT_EQ(container.GetPreferredWidth(), 0);
    EXPECT_EQ(container.GetLineClass(), 3);
    EXPECT_EQ(container.GetMinMaxWidths(minimum, maximum), 1);
    EXPECT_EQ(maximum, 0);

    ShrinkToFitContainer shrink(nullptr);
    // A flag and a number share the one shrink state. Unlike the line class, the whole of it is
    // wiped by ResetWidths, which turns the answer for 1 from yes to no.
    shrink.SetShrinkState(ShrinkToFitContainer::kWidthChanged | 77);
    EXPECT_EQ(shrink.CanTakeShrunkWidth(1), 1);
    EXPECT_EQ(shrink.CanTakeShrunkWidth(0), 1);
    shrink.ResetWidths();
    EXPECT_EQ(shrink.ShrinkState(), 0u);
    EXPECT_EQ(shrink.CanTakeShrunkWidth(1), 0);
}

TEST_F(ContainerContentTest, LineClassComesFromTheLineCounts) {
    struct Case {
        int long_lines, short_lines;
        bool first_is_line;
        int maximum_width;
        int expected;
    };
    // The class is 2 before each finish, so an expected 2 means that FinishLayout left it alone.
    // One long and two short lines match no rule, while five long lines give 1 with or without
    // short ones.
    const Case cases[] = {
        {-1, 4, true, 500, 3},
        {5, 0, true, 500, 1},
        {5, 3, true, 500, 1},
        {0, 1, true, 20, 0},   // one short line narrower than two font sizes
        {0, 1, true, 40, 2},   // as wide as two font sizes: the class stays
        {0, 1, false, 20, 2},  // the first entry is a block
        {1, 2, true, 20, 2},
    };
    for (const Case& c : cases) {
        MarkupElement* div = Make(kTagDiv);
        ListHead chain;
        ContainerBox block(div, nullptr, chain);
        // Puts the limit for a single short line at 2 × 20 = 40: a maximum width of 20 lies below
        // it and gives class 0, while 40 does not.
        block.level.properties.font_size = 20;
        ContainerContent* container = block.container;
        PlainBox child(Make(kTagP, div));
        BlockEntry face(&child, 0, 10);
        Line* line = new (std::nothrow) Line();
        if (c.first_is_line) {
            line->AppendTo(&container->Entries());
        } else {
            face.AppendTo(&container->Entries());
            line->AppendTo(&container->Entries());
        }
        container->SetWidths(0, 0, c.maximum_width);
        container->SetLineClass(2);
        // The counts are part of the pass's state, so it has to be taken before they can be
        // written, and FinishLayout then reads them from it.
        ASSERT_TRUE(container->TakeLayoutState());
        container->GetState()->long_lines = c.long_lines;
        container->GetState()->short_lines = c.short_lines;
        LayoutContext context(nullptr);
        EXPECT_EQ(container->FinishLayout(&context), 1);
        EXPECT_EQ(container->GetLineClass(), c.expected) << c.long_lines << " " << c.short_lines;
        // Also reached in the cases that start with a line, where the face was never linked, so
        // Unlink has to accept an entry that is in no list.
        face.Unlink();
    }
}

// TakeLayoutState is never called here, so there is no state to build lines in and both calls
// answer failure.
TEST_F(ContainerContentTest, CommittingNeedsALineBuildingState) {
    ContainerContent container(nullptr);
    LayoutContext context(nullptr);
    EXPECT_EQ(container.CommitLine(&context, true), kLayoutFailed);
    EXPECT_EQ(container.Layout(nullptr, &context, nullptr, 0), kLayoutFailed);
}

// A box that records the extent its container reports.
struct ExtentBox : PlainBox {
    using PlainBox::PlainBox;
    // UpdateBoxSize hands the bottom margins to the box through this call. The negative one comes
    // as a magnitude: 4 stands for a margin of -4.
    void UpdateContainerExtent(LayoutContext*, int positive, int negative) override {
        reported = {positive, negative};
    }
    // Starts at a pair no test expects, so that a report of 0 and 0 can be told from no report at
    // all.
    std::pair<int, int> reported{-1, -1};
};

// With no bottom padding the margins 12 and 4 pass out to the box; with a padding of 3 they stay
// inside and the box is told 0 and 0.
TEST_F(ContainerContentTest, BottomPaddingKeepsTheCollapsedMarginsInside) {
    for (int padding : {0, 3}) {
        MarkupElement* div = Make(kTagDiv);
        ListHead chain;
        CascadeEntry level;
        level.element = div;
        level.properties.Reset(nullptr, nullptr);
        // Leaves the padding as the one thing that can separate the margins from the bottom edge.
        level.properties.border.bottom.width = 0;
        level.properties.padding_bottom = static_cast<std::int16_t>(padding);
        level.AppendTo(&chain);
        auto* box = new (std::nothrow) ExtentBox(div);
        auto* container = new (std::nothrow) BlockContainer(box);
        ASSERT_TRUE(box->BeginRecord(&level));
        ASSERT_TRUE(container->TakeLayoutState());
        container->GetState()->collapsed_bottom_positive = 12;
        container->GetState()->collapsed_bottom_negative = 4;
        LayoutContext context(nullptr);
        container->UpdateBoxSize(&context);
        EXPECT_EQ(box->reported, padding ? std::make_pair(0, 0) : std::make_pair(12, 4));
        // The container was never set as the box's content, so both are deleted here, and the
        // container goes first because it was built with a pointer to the box.
        delete container;
        delete box;
    }
}

TEST_F(ContainerContentTest, TopPaddingStopsMarginsCollapsingThroughTheBlock) {
    // DIV > P: the P's margin collapses through a DIV without padding; a
    // top padding of 1 on the DIV stops it even when its margin is 0.
    for (int padding : {0, 1}) {
        MarkupElement* div = Make(kTagDiv);
        MarkupElement* p = Make(kTagP, div);
        ListHead chain;
        ContainerBox outer(div, nullptr, chain);
        outer.level.properties.padding_top = static_cast<std::int16_t>(padding);
        outer.level.properties.border.top.width = 0;
        CascadeEntry p_level;
        p_level.element = p;
        p_level.properties.Reset(&outer.level.properties, nullptr);
        p_level.properties.margin_top = 16;
        p_level.properties.specified_flags = kSpecifiedMarginTop;
        // The P's face: its margin-top is gathered through its own content.
        struct PFace : BlockEntry {
            PFace(LayoutBox* box, CascadeEntry* level) : BlockEntry(box, 0, 20), level(level) {}
            // The outer container gathers margins through this virtual call on its entry. Without
            // padding the 16 is folded into the caller's margins; with a padding of 1 they come
            // back as 0.
            int CollapseTopMargin(CascadeEntry*, CollapsedMargins& margins) override {
                FoldMargin(level->properties.margin_top, margins);
                return 1;
            }
            CascadeEntry* level;
        };
        PlainBox p_box(p);
        PFace face(&p_box, &p_level);
        face.AppendTo(&outer.container->Entries());
        CollapsedMargins margins;
        EXPECT_EQ(outer.container->CollapseTopMargin(&outer.level, margins), 1);
        EXPECT_EQ(margins.positive, padding ? 0 : 16);
        face.Unlink();
    }
}

// Margins of one sign do not add up: 10, 25 and 7 leave 25, while -4 and -12 leave 12, kept as a
// magnitude. A margin of 0 changes neither side.
TEST_F(ContainerContentTest, MarginsFoldIntoTheLargestOfEachSign) {
    CollapsedMargins margins;
    for (int margin : {10, -4, 25, -12, 0, 7}) FoldMargin(margin, margins);
    EXPECT_EQ(margins.positive, 25);
    EXPECT_EQ(margins.negative, 12);
}

TEST(LineLayoutStatePoolTest, TheFortyFirstRecordGivenBackIsFreed) {
    // The pool is shared between tests, so it is emptied first; records left by earlier ones would
    // upset the counts below.
    LineLayoutState::FreePool();
    std::vector<LineLayoutState*> states;
    // All 41 are taken before one is given back, so no record can be handed out twice and the pool
    // is offered one more than the 40 it keeps.
    for (int i = 0; i < 41; ++i) states.push_back(LineLayoutState::Take());
    for (LineLayoutState* state : states) ASSERT_NE(state, nullptr);
    states[0]->current_y = 99;
    for (LineLayoutState* state : states) LineLayoutState::Give(state);
    EXPECT_EQ(LineLayoutState::PoolSize(), 40);
    LineLayoutState* again = LineLayoutState::Take();
    EXPECT_EQ(LineLayoutState::PoolSize(), 39);
    EXPECT_EQ(again->current_y, 0);  // a pooled record comes back cleared
    EXPECT_EQ(again->pending_ascent, LineLayoutState::kUnset16);
    LineLayoutState::Give(again);
    LineLayoutState::FreePool();
    EXPECT_EQ(LineLayoutState::PoolSize(), 0);
}

TEST(LineLayoutStatePoolTest, AContainerWithoutStateMemoryKeepsItsList) {
    // A pooled record could be taken without allocating, and the failure hook would then have
    // nothing to refuse.
    LineLayoutState::FreePool();
    ContainerContent container(nullptr);
    auto* line = new (std::nothrow) Line();
    line->AppendTo(&container.Entries());
    // Installed after the line is allocated, because it refuses every request, and removed right
    // after the one call under test.
    SetAllocationFailureHook([](std::size_t) { return true; });
    bool taken = container.TakeLayoutState();
    SetAllocationFailureHook(nullptr);
    EXPECT_FALSE(taken);
    EXPECT_EQ(container.Entries().Count(), 1);
    LayoutContext context(nullptr);
    EXPECT_EQ(container.FinishLayout(&context), 1);  // nothing to finish
}

}  // namespace
}  // namespace velka
