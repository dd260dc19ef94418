// Boxes whose overflow is scroll or auto, in pages shown in a window with
// the widget toolkit: their scrollbars, the lines they narrow, the keys of
// the key setup file that scroll them and the position a rebuilt box keeps.

#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/layout_box_queries.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "layout/lines/line.h"
#include "layout/rect.h"
#include "layout/walkers/element_geometry.h"
#include "platform/input/action_names.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "render/widgets/page_widgets.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

// Lines of text "Line 1" to "Line n", one per line.
std::string Lines(int count) {
    // The break closes every line, so text put after the result, such as the run of x in the
    // scroll actions test, starts on a line of its own. A count of 0 gives an empty string.
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "<br>";
    return text;
}

class ScrollableContainerTest : public WidgetPageTest {
protected:
    // Goes from the window's current document to the element, its layout box and that box's
    // scrollable container, and answers null as soon as one of them is missing. The tests
    // therefore assert on the result before they use it. The answer belongs to the present layout:
    // once a box has been rebuilt, it has to be looked up again.
    ScrollableContainer* ContainerOf(const char16_t* id) {
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        MarkupElement* element = document ? document->GetParserDriver()->FindElementById(id) : nullptr;
        LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
        return box ? box->GetScrollableContainer() : nullptr;
    }
    // Reads the width the first line was given to fill, not the width of its text, so a short text
    // still shows whether a scrollbar took room from it. Without a line the answer is -1, which
    // matches no expected width.
    static int FirstLineWidth(ScrollableContainer* container) {
        // A container's entries need not be lines, so IsLine() has to be asked before the cast to
        // Line, which checks nothing itself.
        for (ListLink* link = container->Entries().First(); link; link = link->Next())
            if (static_cast<VerticalLayoutElement*>(link)->IsLine()) return static_cast<Line*>(link)->available_width;
        return -1;
    }
};

// Two boxes of the same size differ in how much they hold: 25 lines overflow 200 pixels, one word
// does not. The short box shows that the bits and the narrower lines come from the overflow and
// not from the style.
TEST_F(ScrollableContainerTest, AutoShowsTheVerticalBarForTallContentAndNarrowsItsLines) {
    TopLevelDocument* document = Show(
        "<div id=tall style=\"overflow: auto; width: 200px; height: 200px\">" + Lines(25) + "</div>"
        "<div id=short style=\"overflow: auto; width: 200px; height: 200px\">Short</div>", 0);
    ASSERT_NE(document, nullptr);
    ScrollableContainer* tall = ContainerOf(u"tall");
    ScrollableContainer* short_box = ContainerOf(u"short");
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(short_box, nullptr);
    ASSERT_NE(tall->VerticalScrollbar(), nullptr);
    // The thickness is read from the bar instead of being written here, so the expected line width
    // follows it: a bar of 12 pixels would leave lines of 188. It must be above 0, or a narrowed
    // line could not be told from a full one.
    const int bar = tall->VerticalScrollbar()->GetThickness();
    ASSERT_GT(bar, 0);
    // The second reflow that the first asked for shows the bar.
    EXPECT_EQ(tall->Flags() & 3u, 3u);
    EXPECT_EQ(tall->ShowsHorizontalScrollbar(), 0);
    EXPECT_EQ(FirstLineWidth(tall), 200 - bar);
    EXPECT_EQ(tall->GetHeight(), 200) << "the content never makes the box taller";
    EXPECT_GT(tall->ContentHeight(), 200);
    EXPECT_EQ(short_box->Flags() & 3u, 0u);
    EXPECT_EQ(FirstLineWidth(short_box), 200);
}

TEST_F(ScrollableContainerTest, ScrollShowsBothBarsEvenForShortContent) {
    ASSERT_NE(Show("<div id=box style=\"overflow: scroll; width: 150px; height: 100px\">Short</div>", 0), nullptr);
    ScrollableContainer* box = ContainerOf(u"box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ShowsVerticalScrollbar(), 1);
    EXPECT_EQ(box->ShowsHorizontalScrollbar(), 1);
    // Nothing to scroll: the keys are not taken.
    UserAction down(kActionPageDown);
    EXPECT_EQ(box->GetFocusFace()->OnUserAction(&down), 0)
        << box->ContentWidth() << "x" << box->ContentHeight() << " in " << box->GetWidth() << "x" << box->GetHeight();
}

TEST_F(ScrollableContainerTest, TheScrollActionsMoveTheBars) {
    // The 40 lines give the box its vertical range and the unbroken run of 60 letters its
    // horizontal one. The content must be at least 180 pixels wider than the visible part, or the
    // page right step below would stop short of 180.
    ASSERT_NE(Show("<div id=box style=\"overflow: scroll; width: 200px; height: 200px; white-space: pre\">" +
                       Lines(40) + std::string(60, 'x') + "</div>",
                   0),
              nullptr);
    ScrollableContainer* box = ContainerOf(u"box");
    ASSERT_NE(box, nullptr);
    FocusTarget* face = box->GetFocusFace();
    EXPECT_EQ(std::u16string(face->GetContextName()), u"Scrollable Container");
    // The steps run in order on one box, so each expected position builds on the one before: 0 +
    // 180 = 180, + 2 * 40 = 260, - 40 = 220, + 5 = 225, - 180 = 45. Adding, dropping or moving a
    // step changes the numbers after it.
    struct Step {
        int action;
        // Handed to the action as its count: the number of 40 pixel steps for kActionScrollDown,
        // but the distance itself for kActionScroll.
        int count;
        int x;
        int y;
    } steps[] = {
        {kActionPageDown, 1, 0, 180},   // the height less 20
        {kActionScrollDown, 2, 0, 260}, // 40 a step
        {kActionScrollUp, 1, 0, 220},
        {kActionScroll, 5, 0, 225},     // pixels
        {kActionPageUp, 1, 0, 45},
        {kActionGoToStart, 1, 0, 0},
        {kActionPageRight, 1, 180, 0},  // the width less 20
        {kActionScrollLeft, 1, 140, 0},
        {kActionScrollRight, 1, 180, 0},
        {kActionPageLeft, 1, 0, 0},
    };
    for (const Step& step : steps) {
        UserAction action(step.action, step.count);
        EXPECT_EQ(face->OnUserAction(&action), 1) << step.action;
        EXPECT_EQ(box->GetScrollX(), step.x) << step.action;
        EXPECT_EQ(box->GetScrollY(), step.y) << step.action;
    }
    // The end stops at the last visible page.
    UserAction end(kActionGoToEnd);
    EXPECT_EQ(face->OnUserAction(&end), 1);
    EXPECT_EQ(box->GetScrollY(), box->VerticalScrollbar()->GetValue());
    // The exact end depends on the height of the font's lines, so it is held between bounds: well
    // past the positions above, yet short of the content height, because the position is the top
    // of what is visible.
    EXPECT_GT(box->GetScrollY(), 400);
    EXPECT_LT(box->GetScrollY(), box->ContentHeight());
    // An action that does not scroll is answered with 0 even though this box has room to scroll,
    // unlike the short box above, which refuses a scroll action for lack of room.
    UserAction back(kActionBack);
    EXPECT_EQ(face->OnUserAction(&back), 0);
}

TEST_F(ScrollableContainerTest, TheKeysOfTheKeySetupFileReachAFocusedBox) {
    ASSERT_NE(Show("<div id=box style=\"overflow: auto; width: 200px; height: 200px\">" + Lines(40) + "</div>", 0),
              nullptr);
    ScrollableContainer* box = ContainerOf(u"box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(GlobalInputRouter, nullptr);
    // Focus is given directly, without a click. The keys below then pass through the router, which
    // has to turn them into the actions the previous test sends by hand.
    GlobalInputRouter->SetKeyboardFocus(box->GetFocusFace(), 0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), box->GetFocusFace());
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(kKeyPageDown, 0, 1), 1);
    EXPECT_EQ(box->GetScrollY(), 180);
    // One step up from the page down position: 180 - 40 = 140.
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(kKeyUp, 0, 1), 1);
    EXPECT_EQ(box->GetScrollY(), 140);
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(kKeyHome, 0, 1), 1);
    EXPECT_EQ(box->GetScrollY(), 0);
}

TEST_F(ScrollableContainerTest, TheScrollPositionSurvivesARebuiltBox) {
    TopLevelDocument* document =
        Show("<div id=box style=\"overflow: auto; width: 200px; height: 200px\">" + Lines(40) + "</div>", 0);
    ASSERT_NE(document, nullptr);
    ScrollableContainer* box = ContainerOf(u"box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ScrollTo(0, 150), 1);
    EXPECT_EQ(box->GetScrollY(), 150);
    MarkupElement* element = document->GetParserDriver()->FindElementById(u"box");
    // Starting at -1 makes a position that was never filled in differ from the expected 150.
    int stored_x = -1;
    int stored_y = -1;
    element->GetScrollPosition(stored_x, stored_y);
    EXPECT_EQ(stored_y, 150) << "the element keeps the position";
    // The box is made anew.
    element->MarkForRestyle(document->GetDocumentTree(), 0);
    EXPECT_TRUE(RunUntilPagesDone());
    // Found again through the element, since the earlier pointer belongs to the box that was
    // replaced. The new box can get 150 only from what was kept outside the old one.
    ScrollableContainer* rebuilt = ContainerOf(u"box");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetScrollY(), 150);
}

// What a scrolled box holds moves up by the scroll position: its
// rectangle, as the element reports it, is where the walk of the page
// finds it; the box itself stays.
TEST_F(ScrollableContainerTest, WhatTheBoxHoldsStandsWhereItIsScrolledTo) {
    // The lines above the inner block and those below it together overflow the box by more than
    // 150 pixels, so the scroll below can move the full distance.
    TopLevelDocument* document = Show("<div id=box style=\"overflow: auto; width: 200px; height: 200px\">" +
                                          Lines(20) + "<div id=inside>Inside</div>" + Lines(20) + "</div>",
                                      0);
    ASSERT_NE(document, nullptr);
    ScrollableContainer* box = ContainerOf(u"box");
    ASSERT_NE(box, nullptr);
    DocumentTree* tree = document->GetDocumentTree();
    MarkupElement* inside = document->GetParserDriver()->FindElementById(u"inside");
    MarkupElement* outer = document->GetParserDriver()->FindElementById(u"box");
    // Both rectangles are taken before the scroll, as the checks compare positions and not fixed
    // coordinates. An inner top of 390, for example, has to become 240, while the outer top stays
    // the same.
    ElementRectangle before;
    ElementRectangle outer_before;
    ASSERT_EQ(inside->GetBoxRectangle(tree, BoxRectangleKind::kBorder, before), 1);
    ASSERT_EQ(outer->GetBoxRectangle(tree, BoxRectangleKind::kBorder, outer_before), 1);
    ASSERT_EQ(box->ScrollTo(0, 150), 1);
    ElementRectangle after;
    ElementRectangle outer_after;
    ASSERT_EQ(inside->GetBoxRectangle(tree, BoxRectangleKind::kBorder, after), 1);
    ASSERT_EQ(outer->GetBoxRectangle(tree, BoxRectangleKind::kBorder, outer_after), 1);
    EXPECT_EQ(after.top, before.top - 150);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(outer_after.top, outer_before.top);
    Rect walked;
    // A second way to the same rectangle, this time by walking the page's layout. Both must
    // subtract the scroll position once: if one of them left it out, they would be 150 pixels
    // apart.
    ASSERT_TRUE(GetBoxRectangle(document, inside, false, walked));
    EXPECT_EQ(walked.y, after.top);
    EXPECT_EQ(walked.x, after.left);
}

}  // namespace
}  // namespace velka::testing
