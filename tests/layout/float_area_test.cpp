#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "doctree/element/markup_element.h"
#include "layout/boxes/float_box.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// Floats placed by hand (document coordinates, no drawing device: the
// origin is 0) and the room the area finds among them.
class FloatAreaTest : public ::testing::Test {
protected:
    // A float of the height whose margin box starts at top, with its inner
    // margin edge at edge.
    FloatBox* Float(int top, int edge, int height, bool left = true, bool attribute = false) {
        auto element = std::make_unique<MarkupElement>();
        auto* content = new (std::nothrow) BlockContainer(nullptr);
        content->AddHeight(height);
        std::unique_ptr<FloatBox> box(new (std::nothrow) FloatBox(element.get(), content));
        content->SetOwner(box.get());
        box->SetFloatPlace(top, edge, 0, 0, attribute);
        if (left)
            area_.AddLeftFloat(box.get());
        else
            area_.AddRightFloat(box.get());
        elements_.push_back(std::move(element));
        boxes_.push_back(std::move(box));
        return boxes_.back().get();
    }

    struct Room {
        int y;
        int x;
        int width;
        int room;
        bool operator==(const Room&) const = default;
    };
    Room Find(int y, int width, int needed_width, int needed_height, int flag = 0) {
        int next_top = 0;
        int x = 0;
        int room = area_.FindSpace(&context_, next_top, y, x, width, flag, needed_width, needed_height);
        return {y, x, width, room};
    }

    LayoutContext context_{nullptr};
    // The boxes go before the area they are linked in, the elements last.
    std::vector<std::unique_ptr<MarkupElement>> elements_;
    FloatArea area_;
    std::vector<std::unique_ptr<FloatBox>> boxes_;
};

constexpr int kNoRoomLimit = 0x7fffffff;

TEST_F(FloatAreaTest, ABandNarrowsBesideAFloatOrMovesBelowItWhenTooWide) {
    Float(0, 100, 50);  // a left float 100 wide and 50 high
    struct Case {
        int needed_width;
        Room room;
    } cases[] = {
        {150, {0, 100, 200, kNoRoomLimit}},        // fits beside it
        {250, {50, 0, 300, kNoRoomLimit - 50}},  // pushed below it
    };
    for (const Case& c : cases) EXPECT_EQ(Find(0, 300, c.needed_width, 20), c.room) << c.needed_width;
}

TEST_F(FloatAreaTest, BetweenFloatsOnBothSidesTheBandMovesToTheFirstThatEnds) {
    Float(0, 100, 50);                 // left, ends at 50
    Float(0, 200, 80, /*left=*/false);  // right, its left edge at 200, ends at 80
    // 100 between them is too little for 150: down to y 50, where the left
    // float has ended and 200 are free.
    EXPECT_EQ(Find(0, 300, 150, 20), (Room{50, 0, 200, kNoRoomLimit - 50}));
    // 100 is enough.
    EXPECT_EQ(Find(0, 300, 100, 20), (Room{0, 100, 100, kNoRoomLimit}));
}

TEST_F(FloatAreaTest, AFloatStartingInsideTheBandNarrowsItOrPushesItDown) {
    Float(30, 100, 40);  // a left float from 30 to 70
    // It leaves room for 150 beside it: the band keeps clear of it.
    EXPECT_EQ(Find(0, 300, 150, 40), (Room{0, 100, 200, kNoRoomLimit}));
    // 250 do not fit beside it: the band goes below it.
    EXPECT_EQ(Find(0, 300, 250, 40), (Room{70, 0, 300, kNoRoomLimit - 70}));
}

TEST_F(FloatAreaTest, ATightFloatBelowTheBandLimitsHowFarTheRoomReaches) {
    Float(100, 100, 40);
    // The band at 0 has the whole width until the float begins.
    EXPECT_EQ(Find(0, 300, 250, 20), (Room{0, 0, 300, 100}));
}

TEST_F(FloatAreaTest, AnAttributeFloatPushesNothingDownUnlessAsked) {
    Float(0, 100, 50, true, /*attribute=*/true);
    EXPECT_EQ(Find(0, 300, 250, 20), (Room{0, 100, 200, kNoRoomLimit}));
    EXPECT_EQ(Find(0, 300, 250, 20, /*flag=*/1), (Room{50, 0, 300, kNoRoomLimit - 50}));
}

TEST_F(FloatAreaTest, ClearanceAndTheLastTopFollowThePlacedFloats) {
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordBoth), 0);
    EXPECT_EQ(area_.GetLastFloatTop(&context_), 0);
    Float(0, 100, 50);
    Float(20, 300, 100, /*left=*/false);
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordLeft), 50);
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordRight), 120);
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordBoth), 120);
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordNone), 0);
    EXPECT_EQ(area_.GetLastFloatTop(&context_), 20);
    // Suspended floats are known but not in force.
    area_.SuspendFloats();
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordBoth), 0);
    EXPECT_EQ(Find(0, 300, 250, 20), (Room{0, 0, 300, kNoRoomLimit}));
}

TEST_F(FloatAreaTest, RestoringPutsBackThePendingFloatsInsideAnElement) {
    MarkupElement outer;
    FloatBox* inside = Float(0, 100, 50);
    // The first float's element goes into the outer element; the second
    // stays outside.
    elements_.back()->AppendTo(&outer);
    Float(60, 100, 50);
    area_.SuspendFloats();
    area_.RestoreFloats(&context_, &outer);
    ASSERT_EQ(area_.PlacedLeft().Count(), 1);
    EXPECT_EQ(static_cast<FloatLink*>(area_.PlacedLeft().First())->Box(), inside);
    EXPECT_EQ(area_.GetClearance(&context_, kCssKeywordLeft), 50);
    elements_[0]->Unlink();
}

}  // namespace
}  // namespace velka
