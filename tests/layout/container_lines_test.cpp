/*
 * Drives line building directly, with plain widths in place of text. Placed items gather in a
 * waiting run inside the layout state, and a space that allows a break after it ends that run. A
 * run that no longer fits behind the earlier ones starts the next line; CommitLine moves what is
 * still waiting into a Line, and FinishLayout commits the rest, stacks the lines and sets the
 * container's height and widths. The fixture keeps a pass open on a container 100 wide, while the
 * LineTest cases work on a single Line with no container.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// The rule Word passes along with its space: the line may end after it.
constexpr int kAllowAfter = LineLayoutState::kBreakAllowedAfter;

// A block container of a given inner width, its level and a running pass.
class ContainerLinesTest : public LayoutFixture {
protected:
    // Ascent 10 and descent 4 make lines of 14, and borders of 0 add nothing to the sizes. The
    // available width is written after ResetForPass, so the reset cannot overwrite it.
    void SetUp() override {
        LayoutFixture::SetUp();
        div_ = Make(kTagDiv);
        box_ = new (std::nothrow) PlainBox(div_);
        container_ = new (std::nothrow) BlockContainer(box_);
        box_->SetContent(container_);
        div_->SetLayoutBox(box_);
        level_.element = div_;
        level_.properties.Reset(nullptr, nullptr);
        level_.properties.font_ascent = 10;
        level_.properties.font_descent = 4;
        for (BorderSide* side : level_.properties.border.Sides()) side->width = 0;
        level_.AppendTo(&chain_);
        ASSERT_TRUE(box_->BeginRecord(&level_));
        ASSERT_TRUE(container_->TakeLayoutState());
        container_->GetState()->ResetForPass();
        container_->GetState()->available_width = 100;
    }
    // The chain is declared after the level and so is destroyed before it; unlinking here keeps
    // the level from outliving the list it is linked into.
    void TearDown() override {
        level_.Unlink();
        LayoutFixture::TearDown();
    }

    LineLayoutState& GetState() { return *container_->GetState(); }
    // Places a word of the width after which a space of the given width may
    // break the line.
    void Word(int width, int space) {
        // With a space of 0 no break opportunity follows, and the next word joins this one in the
        // same run. A failing ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(container_->PlaceItem(div_, &context_, width, width, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
        if (space) {
            ASSERT_EQ(container_->AddSpace(space, kAllowAfter, div_), 1);
        }
    }
    // The pointers are borrowed from the container, which still owns the lines. The list can hold
    // block entries too, so the cast to Line is valid only behind the IsLine check.
    std::vector<Line*> Lines() {
        std::vector<Line*> lines;
        for (ListLink* link = container_->Entries().First(); link; link = link->Next())
            if (static_cast<VerticalLayoutElement*>(link)->IsLine()) lines.push_back(static_cast<Line*>(link));
        return lines;
    }

    MarkupElement* div_ = nullptr;
    PlainBox* box_ = nullptr;
    BlockContainer* container_ = nullptr;
    CascadeEntry level_;
    ListHead chain_;
    LayoutContext context_{nullptr};
};

TEST(LineTest, HeightsRaiseTheBaselineAndTheLine) {
    Line line;
    // The arguments are width, space, item count, ascent and descent. The baseline is the largest
    // ascent and the height reaches down to the deepest descent: 10 + 4 = 14 here, then 12 + 4 =
    // 16.
    line.AddHeights(30, 5, 2, 10, 4);
    EXPECT_EQ(line.baseline, 10);
    EXPECT_EQ(line.height, 14);
    EXPECT_EQ(line.used_width, 35);
    EXPECT_EQ(line.TrailingSpace(), 5);
    line.AddHeights(20, 0, 1, 12, 4);
    EXPECT_EQ(line.baseline, 12);
    EXPECT_EQ(line.height, 16);
    EXPECT_EQ(line.ItemCount(), 3);
    // The trailing space is that of the latest run, not a sum: a run without a space sets it back
    // to 0.
    EXPECT_EQ(line.TrailingSpace(), 0);
    line.AddHeights(0, 0, 0, LineLayoutState::kUnset16, LineLayoutState::kUnset16);
    EXPECT_EQ(line.height, 16) << "unset metrics change nothing";
    // 3 + 4095 = 4098, which leaves 2 after wrapping at 4096. The count shares its word with the
    // overflow bits, so the carry must not reach them.
    line.AddHeights(0, 0, 4095, 0, 0);
    EXPECT_EQ(line.ItemCount(), 2) << "the count wraps within 12 bits";
    EXPECT_EQ(line.overflow & ~Line::kItemCountMask, Line::kOpenOverflow & ~Line::kItemCountMask);
}

TEST(LineTest, ARunOfNoHeightAboveTheBaselineSetsIt) {
    // Text of line-height 0 reaches 6 above its baseline and 6 up from
    // below it: the line is 0 high with the baseline 6 below its top. A
    // later run of no height standing lower deepens the line; one reaching
    // higher raises the baseline.
    Line line;
    // The descent is signed: the baseline is 6 and the bottom lies at 6 - 6 = 0, so the line has
    // no height yet.
    line.AddHeights(20, 0, 1, 6, -6);
    EXPECT_EQ(line.baseline, 6);
    EXPECT_EQ(line.height, 0);
    // Its bottom lies at 6 - 3 = 3 below the top, which becomes the height; its ascent of 3 does
    // not reach the baseline of 6.
    line.AddHeights(10, 0, 1, 3, -3);
    EXPECT_EQ(line.baseline, 6);
    EXPECT_EQ(line.height, 3);
    // Raising the baseline from 6 to 8 moves everything already on the line down by 2, so the
    // height grows from 3 to 5.
    line.AddHeights(10, 0, 1, 8, -8);
    EXPECT_EQ(line.baseline, 8);
    EXPECT_EQ(line.height, 5);
    // If this run counted, its bottom at 8 + 2 = 10 would deepen the line beyond 5.
    line.AddHeights(10, 0, 1, -2, 2);
    EXPECT_EQ(line.height, 5) << "a run of no height below the baseline changes nothing";
}

TEST(LineTest, TheInkRectangleFollowsTheOverflowBits) {
    Line line;
    line.start_x = 10;
    line.top = 20;
    line.available_width = 100;
    line.height = 16;
    // 3 above and 5 below turn the line's 20 to 36 into 17 to 41, a height of 24.
    line.overflow = (3u << Line::kInkAboveShift) | (5u << Line::kInkBelowShift);
    EXPECT_EQ(line.GetLineInk(), (Rect{10, 17, 100, 24}));
    // The side bits replace the line's own x and width with the far limits. 511 above is not taken
    // as pixels: the top goes to -32768, and the height of 36 + 32768 keeps the bottom at 20 + 16
    // = 36.
    line.overflow = Line::kInkLeftBit | Line::kInkRightBit | (511u << Line::kInkAboveShift);
    Rect ink = line.GetLineInk();
    EXPECT_EQ(ink.x, -32768);
    EXPECT_EQ(ink.width, 32767);
    EXPECT_EQ(ink.y, -32768);
    EXPECT_EQ(ink.height, 16 + 20 + 32768);
}

TEST(LineTest, AlignmentShiftsByTheFreeWidth) {
    Line line;
    line.available_width = 100;
    // The used width is 64, but the free width is 100 - 60 = 40: right alignment shifts by all of
    // it and centring by half. Justified text is not shifted, since its free width goes into the
    // gaps.
    line.AddHeights(60, 4, 1, 10, 4);  // 4 of trailing space count free
    EXPECT_EQ(line.AlignShift(kCssKeywordRight), 40);
    EXPECT_EQ(line.AlignShift(kCssKeywordCenter), 20);
    EXPECT_EQ(line.AlignShift(kCssKeywordLeft), 0);
    EXPECT_EQ(line.AlignShift(kCssKeywordJustify), 0);
}

TEST_F(ContainerLinesTest, WordsFillLinesAndWrapAtSpaces) {
    // 30 + 5 + 30 + 5 + 30 = 100 fits; the trailing space of the third word
    // overflows harmlessly; the fourth word starts the second line.
    for (int i = 0; i < 4; ++i) Word(30, 5);
    ASSERT_EQ(container_->CommitLine(&context_, true), kLayoutDone);
    std::vector<Line*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->used_width, 105);
    EXPECT_EQ(lines[0]->TrailingSpace(), 5);
    EXPECT_EQ(lines[0]->height, 14);
    EXPECT_EQ(lines[0]->baseline, 10);
    EXPECT_EQ(lines[1]->used_width, 35);
    EXPECT_EQ(lines[1]->inline_start, 105) << "the running inline position carries over";
    EXPECT_EQ(GetState().pen_origin, 140);
    // A line answers for positions from its own inline_start up to that of the next line, so 99 is
    // still in the first and 105 already in the second.
    EXPECT_EQ(container_->FindLineAtPenPosition(0), lines[0]);
    EXPECT_EQ(container_->FindLineAtPenPosition(99), lines[0]);
    EXPECT_EQ(container_->FindLineAtPenPosition(105), lines[1]);
    EXPECT_EQ(container_->FindLineAtPenPosition(5000), lines[1]) << "the last line is open-ended";
    EXPECT_EQ(container_->FindLineAtPenPosition(-1), nullptr);
}

TEST_F(ContainerLinesTest, PiecesWithoutABreakBetweenThemStayTogether) {
    // Two pieces with no break rules make one run of 70, which does not fit
    // after the first word of 40.
    Word(40, 5);
    ASSERT_EQ(container_->PlaceItem(div_, &context_, 35, 35, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
    ASSERT_EQ(container_->PlaceItem(div_, &context_, 35, 35, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
    // Just the waiting run is counted, 35 + 35; the word of 40 and its space are no longer part of
    // it. On one line they would need 45 + 70 = 115.
    EXPECT_EQ(GetState().words_width, 70);
    ASSERT_EQ(container_->CommitLine(&context_, true), kLayoutDone);
    std::vector<Line*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->used_width, 45);
    EXPECT_EQ(lines[1]->used_width, 70);
}

TEST_F(ContainerLinesTest, ARunWiderThanThe16BitLineIsCommittedBeforeTheItem) {
    // Two items make 24000, but a third would make 36000, more than a signed 16-bit width can hold
    // (32767). The run is therefore committed first, although no break is allowed there and the
    // line is far wider than the 100 available.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(container_->PlaceItem(div_, &context_, 12000, 0, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
    EXPECT_EQ(GetState().words_width, 12000) << "the third item started a new run";
    std::vector<Line*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->used_width, 24000);
}

TEST_F(ContainerLinesTest, AnEmptyCommitKeepsTheTrailingWidthButResetsTheExtents) {
    // Nothing has been placed, so these values are leftovers that must not produce a line.
    GetState().trailing_width = 17;
    GetState().pending_ascent = 9;
    GetState().pending_ink_left = 3;
    EXPECT_EQ(container_->CommitLine(&context_, false), kLayoutDone);
    EXPECT_EQ(GetState().trailing_width, 17);
    EXPECT_EQ(GetState().pending_ascent, LineLayoutState::kUnset16);
    EXPECT_EQ(GetState().pending_ink_left, LineLayoutState::kNoLeft);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(container_->CommitLine(&context_, true), kLayoutDone);
    EXPECT_EQ(GetState().trailing_width, 0) << "the keep flag clears it";
}

TEST_F(ContainerLinesTest, TheRemainingWidthIsTheWholeLineWhereABreakMayFall) {
    Word(30, 5);
    Word(20, 0);
    EXPECT_EQ(container_->GetRemainingWidth(0), 100 - 35 - 20) << "no break before this piece";
    // The rule says the piece may start a new line, so it is offered the full 100 instead of the
    // 45 left on this one.
    EXPECT_EQ(container_->GetRemainingWidth(LineLayoutState::kBreakAllowedBefore), 100);
    EXPECT_EQ(container_->AddSpace(5, kAllowAfter, div_), 1);
    EXPECT_EQ(container_->GetRemainingWidth(0), 100);
    // The piece's own rule outweighs the break the space allows. The space just added is not taken
    // off, so the answer is 45 as before.
    EXPECT_EQ(container_->GetRemainingWidth(LineLayoutState::kBreakForbiddenBefore), 100 - 35 - 20);
}

TEST_F(ContainerLinesTest, EdgesAfterABreakOpportunityWaitForTheNextPiece) {
    Word(30, 5);
    // The space before it allows a break, so it is not yet known which line the edge belongs to.
    // It is held until the next word is placed and then wraps, or stays, with that word.
    EXPECT_EQ(container_->AddInlineEdge(div_, 8, 8, 0), 1);
    EXPECT_EQ(GetState().held_edge, 8);
    EXPECT_EQ(GetState().edge_width, 0);
    Word(20, 0);
    EXPECT_EQ(GetState().held_edge, 0);
    EXPECT_EQ(GetState().edge_width, 8) << "the edge went with the word after it";
    EXPECT_EQ(GetState().words_width, 20);
    std::int32_t x = 0;
    EXPECT_EQ(container_->GetPenX(&level_, &context_, x), 1);
    // 35 for the first word and its space, then 8 for the edge and 20 for the word.
    EXPECT_EQ(x, 35 + 28);
}

TEST_F(ContainerLinesTest, TabStopsFollowTheAverageCharacterWidth) {
    // A tab is eight average widths, 8 × 4 = 32. From 10 it takes 22 to reach the first stop;
    // standing exactly on it, the pen goes on to the next, 32 further, not 0.
    level_.properties.font_average_char_width = 4;  // tab width 32
    ASSERT_EQ(container_->PlaceItem(div_, &context_, 10, 0, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
    EXPECT_EQ(container_->NextTabStop(level_.properties), 22);
    ASSERT_EQ(container_->PlaceItem(div_, &context_, 22, 0, 10, 4, 14, 10, 4, 0, 0), kLayoutDone);
    EXPECT_EQ(container_->NextTabStop(level_.properties), 32);
    // With an average width of 0 there are no stops to reach, and the answer is 0.
    level_.properties.font_average_char_width = 0;
    EXPECT_EQ(container_->NextTabStop(level_.properties), 0);
}

TEST_F(ContainerLinesTest, TheFirstLineIsIndentedAndLaterLinesAreNot) {
    // The indent leaves 80 on the first line. Two words need 35 + 5 + 35 = 75 and fit, their
    // trailing space brings the used width to 80, and the third word wraps to a line of the full
    // 100.
    level_.properties.text_indent = 20;
    for (int i = 0; i < 3; ++i) Word(35, 5);
    ASSERT_EQ(container_->CommitLine(&context_, true), kLayoutDone);
    std::vector<Line*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->start_x, 20);
    EXPECT_EQ(lines[0]->available_width, 80);
    EXPECT_EQ(lines[0]->used_width, 80);
    EXPECT_EQ(lines[1]->start_x, 0);
    EXPECT_EQ(lines[1]->available_width, 100);
}

TEST_F(ContainerLinesTest, FinishingStacksLinesAndSetsTheHeight) {
    for (int i = 0; i < 4; ++i) Word(30, 5);
    LayoutContext context(nullptr);
    // No CommitLine comes before this: the fourth word is still waiting, and finishing has to
    // commit it as the second line.
    ASSERT_EQ(container_->FinishLayout(&context), 1);
    std::vector<Line*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->top, 0);
    EXPECT_EQ(lines[1]->top, 14);
    EXPECT_EQ(container_->GetHeight(), 28);
    EXPECT_EQ(container_->GetContentHeight(), 28);
    EXPECT_EQ(container_->GetBaseline(), 10);
    int minimum = 0;
    int maximum = 0;
    container_->GetMinMaxWidths(minimum, maximum);
    EXPECT_EQ(maximum, 135) << "the lines on one line, without the last trailing space";
    EXPECT_EQ(minimum, 30) << "the widest word";
    // An open line carries the bits of kOpenOverflow above its count; finishing replaces them with
    // the measured ink, here none, which leaves the three words.
    EXPECT_EQ(lines[0]->overflow, 3u) << "a finished line without ink beyond it keeps only its count of words";
}

}  // namespace
}  // namespace velka
