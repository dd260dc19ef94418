// Layout pages are made as layout reaches them, closed where content must
// begin on a new page, and reset before a first layout.

#include <gtest/gtest.h>

#include "documents/document/layout_pages.h"
#include "documents/document/top_level_document.h"

namespace velka::testing {
namespace {

constexpr int kPagesViewWidth = 240;
// The height is the least extent a closed page gets: below, a page cut at 999 keeps that length,
// while one cut after 50 is stretched to 300.
constexpr int kPagesViewHeight = 300;

TEST(LayoutPagesTest, PagesAreMadeOnDemandAndClosedWhereTheNextBegins) {
    LayoutPages pages;
    // A plain lookup on an empty set makes no page and returns null, whereas GetPageAt creates the
    // first one.
    EXPECT_EQ(pages.FindPage(0, false, kPagesViewWidth), nullptr);
    EXPECT_EQ(pages.CrossesPageEnd(0, 10, 0), 1) << "without a current page everything crosses";
    LayoutPage* first = pages.GetPageAt(0, kPagesViewWidth);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->top, 0);
    EXPECT_EQ(first->width, kPagesViewWidth);
    EXPECT_EQ(first->extent, LayoutPage::kOpen);
    EXPECT_EQ(pages.GetPageAt(5000, kPagesViewWidth), first) << "an open page holds everything below its top";
    EXPECT_EQ(pages.CrossesPageEnd(5000, 100, 0), 0);

    LayoutPage* second = pages.GetNextPage(1000, kPagesViewWidth, kPagesViewHeight);
    ASSERT_NE(second, nullptr);
    // The page closes one short of the requested position: 1000 - 1 - 0 = 999, already more than
    // the view height, so it isn't stretched.
    EXPECT_EQ(first->extent, 999);
    EXPECT_EQ(first->height, 999);
    EXPECT_EQ(second->top, 999);
    EXPECT_EQ(pages.Current(), second);
    // A page closed early is still one view high.
    LayoutPage* third = pages.GetNextPage(second->top + 50, kPagesViewWidth, kPagesViewHeight);
    ASSERT_NE(third, nullptr);
    // The request at 999 + 50 = 1049 would leave only 49, so the extent is raised to 300 and the
    // third page starts at 1299 instead.
    EXPECT_EQ(second->extent, kPagesViewHeight);
    EXPECT_EQ(third->top, 999 + kPagesViewHeight);
    EXPECT_EQ(pages.Count(), 3);

    // A page owns its top but not its end: 998 is still on the first page and 999 on the second,
    // just as 1298 is on the second and 1299 on the third.
    struct Case {
        int y;
        LayoutPage* page;
    } cases[] = {{0, first},
                 {998, first},
                 {999, second},
                 {999 + kPagesViewHeight - 1, second},
                 {999 + kPagesViewHeight, third}};
    for (const Case& c : cases) EXPECT_EQ(pages.FindPage(c.y, false, kPagesViewWidth), c.page) << c.y;
    // The crossing checks that follow are measured against this first page, which ends at 999: 990
    // + 20 = 1010 passes the end, 990 + 5 = 995 does not.
    EXPECT_EQ(pages.GetPageAt(10, kPagesViewWidth), first);
    EXPECT_EQ(pages.CrossesPageEnd(990, 20, 0), 1) << "reaches below the first page's end";
    EXPECT_EQ(pages.CrossesPageEnd(990, 5, 0), 0);
    EXPECT_EQ(pages.CrossesPageEnd(10, 2000, 0), 0) << "a block taller than the page stays where it is";
    // The block ends at 990, inside the page, until the origin of 40 counts against it: 990 + 40 =
    // 1030 is past 999.
    EXPECT_EQ(pages.CrossesPageEnd(980, 10, 40), 1) << "the view origin moves the page's end";
}

TEST(LayoutPagesTest, ResetKeepsOneOpenPage) {
    LayoutPages pages;
    pages.Reset(kPagesViewWidth);
    ASSERT_EQ(pages.Count(), 1);
    ASSERT_NE(pages.GetNextPage(400, kPagesViewWidth, kPagesViewHeight), nullptr);
    ASSERT_NE(pages.GetNextPage(900, kPagesViewWidth, kPagesViewHeight), nullptr);
    EXPECT_EQ(pages.Count(), 3);
    // The second page starts at 399 and closes at 900 - 1 = 899, giving 500. The last page is
    // still open and adds kOpen, and the cast makes that sum 64 bits wide.
    EXPECT_EQ(pages.TotalExtent(), 399 + 500 + static_cast<std::int64_t>(LayoutPage::kOpen));
    // Halving the width shows that the remaining page takes the new width rather than keeping the
    // old one.
    pages.Reset(kPagesViewWidth / 2);
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.Current(), pages.First());
    EXPECT_EQ(pages.First()->extent, LayoutPage::kOpen);
    EXPECT_EQ(pages.First()->width, kPagesViewWidth / 2);
}

// With the rendering-mode defaults ("mcs" 200, 250, 500, 800), a view
// width below a threshold chooses that threshold's mode; the scale turns
// screen pixels into document pixels first.
TEST(LayoutModeTest, TheViewWidthAndScaleChooseTheAutomaticMode) {
    // The scale is a percentage that divides the width: 240 at 200 counts as 120, 1024 at 200 as
    // 512, and 400 at 50 as 800. A width equal to a threshold belongs to the next mode, and from
    // 800 up the result is 0.
    struct Case {
        int width;
        int scale;
        int mode;
    } cases[] = {
        {120, 100, 1}, {199, 100, 1}, {200, 100, 2}, {240, 100, 2}, {240, 200, 1}, {249, 100, 2},
        {250, 100, 3}, {499, 100, 3}, {500, 100, 4}, {799, 100, 4}, {800, 100, 0}, {1024, 100, 0},
        {1024, 200, 4}, {400, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopLevelDocument::AutomaticLayoutMode(c.width, c.scale), c.mode) << c.width << " at " << c.scale;
}

}  // namespace
}  // namespace velka::testing
