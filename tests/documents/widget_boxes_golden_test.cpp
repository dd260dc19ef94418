// Boxes that show widgets of their own, on both device screens in the
// desktop and in the small-screen rendering: the screen matches its golden
// picture.

#include <string>

#include "../host/golden_image.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "platform/host/window_system.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

struct WidgetShot {
    const char* profile;
    int width;
    int height;
    int layout_mode;
    const char* suffix;
};

class WidgetBoxesGoldenTest : public WidgetPageTest, public ::testing::WithParamInterface<WidgetShot> {
protected:
    WidgetBoxesGoldenTest() { profile_ = GetParam().profile; }

    TopLevelDocument* ShowPage(const std::string& page) {
        viewing_.width = GetParam().width;
        viewing_.height = GetParam().height;
        return Show(EscapeForDataUrl(page), GetParam().layout_mode);
    }
    ::testing::AssertionResult MatchesScreen(const std::string& name) {
        return MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "documents",
                             name + "_" + GetParam().suffix, kPageGlyphEdgeTolerance);
    }
};

// A box of twelve numbered lines, 80 pixels high, scrolled by 60 pixels:
// the vertical scrollbar at its right edge with its thumb moved down, and
// the lines from the fourth on in view; below it a box with both
// scrollbars (overflow: scroll) around a short text. The small-screen
// rendering drops the boxes' heights and shows every line.
TEST_P(WidgetBoxesGoldenTest, AnAutoBoxAfterAScroll) {
    std::string lines;
    for (int i = 1; i <= 12; ++i) lines += "Line " + std::to_string(i) + " of the box<br>";
    TopLevelDocument* document = ShowPage(
        "<body style=\"background: #ffffff\"><p>Above the box</p>"
        "<div id=box style=\"overflow: auto; height: 80px; border: 2px solid #336699; background: #eef4ff\">" +
        lines +
        "</div><p>Below the box</p>"
        "<div style=\"overflow: scroll; width: 150px; height: 60px; border: 1px solid #000000\">Both bars</div>"
        "</body>");
    ASSERT_NE(document, nullptr);
    MarkupElement* element = document->GetParserDriver()->FindElementById(u"box");
    ASSERT_NE(element, nullptr);
    ScrollableContainer* box = element->GetLayoutBox() ? element->GetLayoutBox()->GetScrollableContainer() : nullptr;
    if (GetParam().layout_mode == 0) {
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->ScrollTo(0, 60), 1);
        EXPECT_TRUE(RunUntilPagesDone());
        EXPECT_EQ(box->GetScrollY(), 60);
    }
    EXPECT_TRUE(MatchesScreen("scrolled_box"));
}

// Push buttons around their content: bold and plain text, a button
// 100 pixels wide, one with a page background colour, one inside a border
// of the page's, and a disabled one. In the desktop rendering only: the
// program's own page shots show buttons on the small screen.
class ButtonsGoldenTest : public WidgetBoxesGoldenTest {};

TEST_P(ButtonsGoldenTest, ButtonsHoldTheirContent) {
    ASSERT_NE(ShowPage("<body style=\"background: #ffffff\">"
                       "<p><button><b>Bold</b> and plain text</button></p>"
                       "<p><button style=\"width: 100px\">Wide</button> "
                       "<button style=\"background-color: #99ccff\">Blue</button> "
                       "<button style=\"border: 2px solid #c00000\">Red border</button></p>"
                       "<p><button disabled>Disabled</button></p></body>"),
              nullptr);
    EXPECT_TRUE(MatchesScreen("buttons"));
}

INSTANTIATE_TEST_SUITE_P(Screens, WidgetBoxesGoldenTest,
                         ::testing::Values(WidgetShot{"qvga", 240, 320, 0, "desktop_qvga"},
                                           WidgetShot{"qvga", 240, 320, 2, "qvga"},
                                           WidgetShot{"vga", 480, 640, 0, "desktop_vga"},
                                           WidgetShot{"vga", 480, 640, 2, "vga"}),
                         [](const ::testing::TestParamInfo<WidgetShot>& info) {
                             return std::string(info.param.suffix);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, ButtonsGoldenTest,
                         ::testing::Values(WidgetShot{"qvga", 240, 320, 0, "desktop_qvga"},
                                           WidgetShot{"vga", 480, 640, 0, "desktop_vga"}),
                         [](const ::testing::TestParamInfo<WidgetShot>& info) {
                             return std::string(info.param.suffix);
                         });

}  // namespace
}  // namespace velka::testing
