#include <gtest/gtest.h>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/absolute_box.h"
#include "layout/boxes/float_box.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A DIV 200 wide with a left padding of 10 whose container runs a pass,
// and children placed in it: a float or positioned box over a container of
// a given width.
class ContainerPlacementTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        div_ = Make(kTagDiv);
        level_.element = div_;
        level_.properties.Reset(nullptr, nullptr);
        level_.properties.padding_left = 10;
        level_.properties.border.left.width = level_.properties.border.right.width = 0;
        level_.properties.border.top.width = level_.properties.border.bottom.width = 0;
        level_.AppendTo(&chain_);
        box_ = new (std::nothrow) PlainBox(div_);
        container_ = new (std::nothrow) BlockContainer(box_);
        box_->SetContent(container_);
        div_->SetLayoutBox(box_);
        ASSERT_TRUE(box_->BeginRecord(&level_));
        container_->SetUsedWidth(200);
        ASSERT_EQ(container_->Layout(&level_, &context_, nullptr, 0), kLayoutDone);
        child_level_.properties.Reset(&level_.properties, nullptr);
        child_level_.container = container_;
    }
    void TearDown() override {
        box_->ReleaseLayoutState();
        container_->ReleaseLayoutState();
        level_.element = nullptr;
        child_level_.Unlink();
        LayoutFixture::TearDown();
    }

    template <typename Box>
    Box* Child(int width, int height) {
        MarkupElement* element = Make(kTagDiv, div_);
        auto* content = new (std::nothrow) BlockContainer(nullptr);
        auto* box = new (std::nothrow) Box(element, content);
        content->SetOwner(box);
        content->SetUsedWidth(width);
        content->AddHeight(height);
        element->SetLayoutBox(box);
        child_level_.element = element;
        return box;
    }
    // An open line with a 50-pixel word on it, 20 high.
    Line* OpenLineWithWord() {
        EXPECT_EQ(container_->OpenLine(&context_, div_, 0), kLayoutDone);
        EXPECT_EQ(container_->PlaceItem(div_, &context_, 50, 50, 15, 5, 20, 15, 5, 0, 0), kLayoutDone);
        EXPECT_EQ(container_->CommitLine(&context_, true), kLayoutDone);
        return container_->GetOpenLine();
    }

    ListHead chain_;
    CascadeEntry level_;
    CascadeEntry child_level_;
    MarkupElement* div_ = nullptr;
    PlainBox* box_ = nullptr;
    BlockContainer* container_ = nullptr;
    LayoutContext context_{nullptr};
};

TEST_F(ContainerPlacementTest, FloatsBesideALineNarrowItAtTheirSide) {
    // A left float of 40 (margins 2 and 3) beside a line of 190 moves its
    // start right by 45; a right float sits at the right edge and narrows
    // the line from there. The floats' tops are the line's.
    Line* line = OpenLineWithWord();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->available_width, 190);
    auto* left = Child<FloatBox>(40, 10);
    child_level_.properties.margin_left = 2;
    child_level_.properties.margin_right = 3;
    ASSERT_EQ(container_->BeginFloat(&context_, left, kCssKeywordNone), kLayoutDone);
    EXPECT_EQ(left->Y(), line->top);
    EXPECT_EQ(left->X(), 10) << "inside the padding";
    container_->PlaceFloat(&context_, &child_level_, left, true);
    EXPECT_EQ(left->X(), 12);
    EXPECT_EQ(line->start_x, 55);
    EXPECT_EQ(line->available_width, 145);

    auto* right = Child<FloatBox>(30, 10);
    child_level_.properties.margin_left = 0;
    child_level_.properties.margin_right = 0;
    ASSERT_EQ(container_->BeginFloat(&context_, right, kCssKeywordNone), kLayoutDone);
    container_->PlaceFloat(&context_, &child_level_, right, false);
    EXPECT_EQ(right->X(), 10 + 190 - 30);
    EXPECT_EQ(line->start_x, 55) << "a right float keeps the line's start";
    EXPECT_EQ(line->available_width, 115);
    EXPECT_EQ(container_->GetOpenLine(), line) << "the floats went beside the line, not into the list";
}

TEST_F(ContainerPlacementTest, AFloatWiderThanTheRoomLeftGoesBelowTheLine) {
    Line* line = OpenLineWithWord();
    auto* wide = Child<FloatBox>(150, 10);
    ASSERT_EQ(container_->BeginFloat(&context_, wide, kCssKeywordNone), kLayoutDone);
    container_->PlaceFloat(&context_, &child_level_, wide, true);
    EXPECT_EQ(wide->Y(), line->top + line->height);
    EXPECT_EQ(line->start_x, 10) << "a float below the line leaves it as it is";
    EXPECT_EQ(line->available_width, 190);
}

TEST_F(ContainerPlacementTest, APositionedChildRemembersWhereItWouldHaveStood) {
    // Before any line its entry follows the last one.
    auto* first = Child<AbsoluteBox>(20, 20);
    ASSERT_EQ(container_->BeginPositioned(&context_, child_level_.properties, first), kLayoutDone);
    EXPECT_EQ(container_->GetState()->current_entry, first->Face());
    EXPECT_EQ(container_->GetStaticX(true), 10) << "inside the padding";
    // On an open line: after the 50-pixel word, its static position is the
    // running inline position less 1, and its static x is past the word.
    Line* line = OpenLineWithWord();
    auto* positioned = Child<AbsoluteBox>(20, 20);
    ASSERT_EQ(container_->BeginPositioned(&context_, child_level_.properties, positioned), kLayoutDone);
    EXPECT_EQ(positioned->GetLineStart(), line->inline_start + 50 - 1);
    EXPECT_EQ(container_->GetStaticX(false), 10);
    EXPECT_EQ(container_->GetStaticX(true), 10 + 50);
    EXPECT_EQ(container_->GetOpenLine(), line) << "the box stays off the list";
}

TEST_F(ContainerPlacementTest, AContainerThatClipsKeepsItsChildrensBottoms) {
    // With overflow hidden the container's height takes in a float that
    // reaches to 70; with overflow visible the report goes to the owner box
    // and the height stays.
    level_.properties.overflow = kCssKeywordVisible;
    int before = container_->GetHeight();
    container_->ReportChildBottom(&context_, 70, 0, 1);
    EXPECT_EQ(container_->GetHeight(), before);
    level_.properties.overflow = kCssKeywordHidden;
    container_->ReportChildBottom(&context_, 70, 0, 1);
    EXPECT_EQ(container_->GetHeight(), 70);
    EXPECT_EQ(container_->RaiseFloatBand(30), LineLayoutState::kUnset32);
    EXPECT_EQ(container_->RaiseFloatBand(20), 30) << "the band only grows";
}

}  // namespace
}  // namespace velka
