/*
 * Exercises what a layout box does without real content, and the free helpers around it. The box
 * tests make elements through the fixture, wrap them in a PlainBox and use a LevelPair as the
 * cascade a layout would bring. BeginRecord or Layout then runs against the child level, and the
 * checks read the box, the level's properties or the memory counter. BlinkDocument serves the one
 * test that counts a call back into the document; the other contexts get a null document. The
 * relative offset checks need only property sets and no fixture.
 */
#include <gtest/gtest.h>

#include "core/allocation.h"
#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/layout_box.h"
#include "layout/lines/line_layout_state.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"

namespace velka {
namespace {

// A document that only records the blink flag.
class BlinkDocument : public LayoutDocument {
public:
    DrawingDevice* GetDrawingDevice() override { return nullptr; }
    DocumentTree* GetDocumentTree() override { return nullptr; }
    int GetLayoutMode() override { return 0; }
    bool SuspendsSmallScreenRules() override { return false; }
    bool HasWindowPassFlag() override { return false; }
    bool HasTableHeaderFlag() override { return false; }
    TextSelection* GetTextSelection() override { return nullptr; }
    StyleDocumentFacts& GetStyleFacts() override { return facts; }
    CascadeRootFacts GetRootFacts() override { return {}; }
    int GetMediaType() override { return 2; }
    void ElementLayoutDropped(MarkupElement*, bool) override {}
    // A count and not a bool, so that a second call during one layout would show.
    void SetBlinkFlag() override { ++blink_calls; }
    bool GetKnownImageSize(const MarkupElement*, int&, int&) override { return false; }
    int blink_calls = 0;
    StyleDocumentFacts facts;
};

// Two cascade levels, parent and child, with initial properties.
struct LevelPair {
    LevelPair() {
        // The parent goes first both times: the child is reset against the parent's finished
        // properties, and the chain then runs from parent to child.
        parent.properties.Reset(nullptr, nullptr);
        child.properties.Reset(&parent.properties, nullptr);
        parent.AppendTo(&chain);
        child.AppendTo(&chain);
    }
    ListHead chain;
    CascadeEntry parent;
    CascadeEntry child;
};

using LayoutBoxTest = LayoutFixture;

// Without a record the box has no properties and answers 0 for left and top, -1 for right and
// bottom. While a record runs the widths come from the level, here 4 and 2.
TEST_F(LayoutBoxTest, ElementReferenceAnswersTheElementWhileALayoutRuns) {
    MarkupElement* div = Make(kTagDiv);
    auto* box = new (std::nothrow) PlainBox(div);
    // The element now holds the box and TearDown deletes it from there, so this test must not.
    div->SetLayoutBox(box);
    EXPECT_EQ(box->GetElement(), div);
    EXPECT_EQ(box->GetLayoutProperties(), nullptr);
    EXPECT_EQ(box->GetBorderLeft(), 0);
    EXPECT_EQ(box->GetBorderTop(), 0);
    EXPECT_EQ(box->GetBorderRight(), -1);
    EXPECT_EQ(box->GetBorderBottom(), -1);

    LevelPair levels;
    levels.child.element = div;
    levels.child.properties.border.right.width = 4;
    levels.child.properties.border.bottom.width = 2;
    ASSERT_TRUE(box->BeginRecord(&levels.child));
    EXPECT_EQ(box->GetElement(), div);
    EXPECT_EQ(box->GetLayoutProperties(), &levels.child.properties);
    EXPECT_EQ(box->GetBorderRight(), 4);
    EXPECT_EQ(box->GetBorderBottom(), 2);

    // The record gives out a pointer into levels.child, so it ends before levels goes out of
    // scope; the box itself lives on until TearDown.
    box->ResetLayoutState();
    EXPECT_EQ(box->GetElement(), div);
    EXPECT_EQ(box->GetBorderRight(), -1);
}

TEST_F(LayoutBoxTest, BoxesAndRecordsAreCountedInTheDocumentMemory) {
    MarkupElement* div = Make(kTagDiv);
    std::uint32_t before = Used();
    // Never handed to the element with SetLayoutBox, so the delete below is the only one.
    auto* box = new (std::nothrow) PlainBox(div);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Used(), before + sizeof(PlainBox));
    LevelPair levels;
    ASSERT_TRUE(box->BeginRecord(&levels.child));
    EXPECT_EQ(Used(), before + sizeof(PlainBox) + sizeof(BlockSnapshot));
    delete box;  // the running record goes with the box
    EXPECT_EQ(Used(), before);
}

TEST_F(LayoutBoxTest, AFailedRecordLeavesThePlainReference) {
    MarkupElement* div = Make(kTagDiv);
    PlainBox box(div);
    LevelPair levels;
    // The hook fails every request it is asked about, so it surrounds only the call under test and
    // is removed before the checks.
    SetAllocationFailureHook([](std::size_t) { return true; });
    bool began = box.BeginRecord(&levels.child);
    SetAllocationFailureHook(nullptr);
    EXPECT_FALSE(began);
    EXPECT_EQ(box.GetElement(), div);
    EXPECT_EQ(box.GetLayoutProperties(), nullptr);
}

// The child's width goes from 200 to the owner's 50 and its max_height becomes the owner's 90,
// while saved_props keeps the 200 from before the step.
TEST_F(LayoutBoxTest, RootStepGivesAKindThreePseudoElementItsOwnersSizes) {
    MarkupElement* div = Make(kTagDiv);
    MarkupElement* inner = Make(kTagSpan, div);
    inner->SetPseudoElementKind(3);
    PlainBox box(inner);
    LevelPair levels;
    levels.parent.element = div;
    levels.child.element = inner;
    levels.parent.properties.width = 50;
    levels.parent.properties.max_height = 90;
    levels.child.properties.width = 200;
    LayoutContext context(nullptr);
    EXPECT_EQ(box.Layout(&levels.child, &context, nullptr, 0), kLayoutDone);
    EXPECT_EQ(levels.child.properties.width, 50);
    EXPECT_EQ(levels.child.properties.max_height, 90);
    ASSERT_NE(levels.child.saved_props, nullptr);
    EXPECT_EQ(levels.child.saved_props->width, 200);  // the element's own copy is kept

    // A saved copy of the owner is what it hands down.
    MarkupElement* marquee = Make(kTagMarquee, div);
    marquee->SetPseudoElementKind(3);
    PlainBox marquee_box(marquee);
    // The level is used again and still carries the copy saved by the first run. The parent level
    // still says 50, yet neither that nor the marquee's own 30 remains afterwards.
    levels.child.element = marquee;
    levels.child.properties.width = 30;
    EXPECT_EQ(marquee_box.Layout(&levels.child, &context, nullptr, 0), kLayoutDone);
    EXPECT_EQ(levels.child.properties.width, CascadedProps::kAuto16);
    EXPECT_EQ(levels.child.properties.height, CascadedProps::kAuto32);
}

// Both elements carry the same flag and the same sizes, so the tag alone decides. The image loses
// all four: 120 and 80 become automatic, the minimum 10 becomes 0 and the maximum 300 becomes -1.
// The span keeps its values.
TEST_F(LayoutBoxTest, RootStepGivesAReplacedElementWithBeforeRulesAutomaticSizes) {
    MarkupElement* img = Make(kTagImg);
    MarkupElement* span = Make(kTagSpan);
    for (MarkupElement* element : {img, span}) {
        element->SetFlags(element->Flags() | (1u << 28));
        PlainBox box(element);
        // Made anew for each element, because Layout writes into the level and the image's changes
        // would reach the span.
        LevelPair levels;
        levels.child.element = element;
        levels.child.properties.width = 120;
        levels.child.properties.height = 80;
        levels.child.properties.min_width = 10;
        levels.child.properties.max_width = 300;
        LayoutContext context(nullptr);
        EXPECT_EQ(box.Layout(&levels.child, &context, nullptr, 0), kLayoutDone);
        bool replaced = element == img;
        EXPECT_EQ(levels.child.properties.width, replaced ? CascadedProps::kAuto16 : 120);
        EXPECT_EQ(levels.child.properties.height, replaced ? CascadedProps::kAuto32 : 80);
        EXPECT_EQ(levels.child.properties.min_width, replaced ? 0 : 10);
        EXPECT_EQ(levels.child.properties.max_width, replaced ? -1 : 300);
    }
}

TEST_F(LayoutBoxTest, RootStepMarksTheDocumentsOfBlinkingText) {
    MarkupElement* span = Make(kTagSpan);
    PlainBox box(span);
    LevelPair levels;
    levels.child.element = span;
    BlinkDocument document;
    LayoutContext context(&document);
    EXPECT_EQ(box.Layout(&levels.child, &context, nullptr, 0), kLayoutDone);
    EXPECT_EQ(document.blink_calls, 0);
    // Only the decoration differs from the first run, so the count going from 0 to 1 is due to it.
    levels.child.properties.text_decoration = 1 | 8;
    EXPECT_EQ(box.Layout(&levels.child, &context, nullptr, 0), kLayoutDone);
    EXPECT_EQ(document.blink_calls, 1);
}

TEST_F(LayoutBoxTest, PendingChangeIsTakenOnce) {
    MarkupElement* div = Make(kTagDiv);
    div->SetFlags(div->Flags() | 0x100 | 0x400 | 0x1000 | 0x7F);
    // The 5 matches 0x100 and 0x400 moved down eight bits, 1 + 4. The 0x1000 bit does not show in
    // the answer but is cleared too.
    EXPECT_EQ(TakePendingChange(div), 5);
    EXPECT_EQ(div->Flags(), 0x7Fu);  // the hint count stays
    EXPECT_EQ(TakePendingChange(div), 0);
}

TEST(RelativeOffsetTest, LeftAndTopWinOverRightAndBottom) {
    struct Case {
        int left, right, top, bottom;
        int x, y;
    };
    // Left and right are 16 bits wide and top and bottom 32, and each width has its own automatic
    // value, so the rows must not mix them.
    constexpr int kA16 = CascadedProps::kAuto16;
    constexpr int kA32 = CascadedProps::kAuto32;
    const Case cases[] = {
        {5, 7, 3, 9, 5, 3},
        {kA16, 7, kA32, 9, -7, -9},
        {kA16, kA16, kA32, kA32, 100, 200},  // both unset: the values given stay
        {-4, kA16, kA32, 6, -4, -6},
    };
    for (const Case& c : cases) {
        CascadedProps props;
        props.Reset(nullptr, nullptr);
        props.left = static_cast<std::int16_t>(c.left);
        props.right = static_cast<std::int16_t>(c.right);
        props.top = c.top;
        props.bottom = c.bottom;
        // Start values that differ from every offset in the rows, so an axis the call leaves alone
        // can be recognised.
        int x = 100;
        int y = 200;
        GetRelativeOffset(props, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }

    CascadedProps props;
    props.Reset(nullptr, nullptr);
    props.left = 3;
    props.top = 4;
    LineLayoutState state;
    state.inline_offset_x = 10;
    int x = 0;
    int y = 0;
    // Adds the line state's inline offset on the x axis only: 0 + 10 + 3 is 13, while y is just
    // the top of 4.
    AddRelativeOffset(props, state, x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 4);
}

}  // namespace
}  // namespace velka
