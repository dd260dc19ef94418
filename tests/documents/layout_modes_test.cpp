// One page laid out in each layout mode of a window with a real 240-pixel
// view: the desktop rendering keeps the author's widths, the small-screen
// renderings fit the page to the view, and narrow fit scales a page that is
// wider than the view down to it.

#include "documents/window/browser_window.h"
#include "documents/document/top_level_document.h"
#include "render/device/drawing_device.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// A heading, a block 400 pixels wide with a border, and a paragraph.
const std::string kModesPage =
    "<body id=body><h1 id=head>Modes</h1>"
    "<div id=wide style=\"width: 400px; border: 1px solid black\">A block wider than the view</div>"
    "<p id=text>Some words of text that wrap onto more lines when the view is narrow.</p></body>";

class LayoutModesTest : public ViewedPageTest {
protected:
    std::string Dump(TopLevelDocument* document) {
        return DumpBoxes(document, {u"body", u"head", u"wide", u"text"});
    }
    static int Width(const ElementRectangle& box) { return box.right - box.left; }
};

TEST_F(LayoutModesTest, EachModeLaysThePageOutAsItsRenderingSays) {
    std::string dumps[5];
    for (int mode = 0; mode <= 4; ++mode) {
        TopLevelDocument* document = Show(kModesPage, mode);
        ASSERT_NE(document, nullptr) << "mode " << mode;
        ASSERT_EQ(document->LayoutMode(), mode);
        ASSERT_FALSE(document->IsLayoutPending()) << "mode " << mode;
        dumps[mode] = Dump(document);
        SCOPED_TRACE("mode " + std::to_string(mode) + "\n" + dumps[mode]);
        int view = document->GetLayoutWidth();
        ASSERT_GT(view, 0);
        ASSERT_LT(view, 400) << "the view is narrower than the wide block";
        ElementRectangle wide = BoxOf(document, u"wide");
        switch (mode) {
            case 0:
                EXPECT_GE(Width(wide), 400) << "the desktop rendering keeps the author's width";
                EXPECT_EQ(document->NarrowWidthLimit(), 0);
                break;
            case 1:
            case 2:
                EXPECT_LE(wide.right, view) << "the small-screen rendering fits blocks to the view";
                break;
            case 3:
            case 4:
                // Narrow fit: the page needs more than the view; it is laid
                // out again at the view's share of that width.
                EXPECT_GT(document->NarrowWidthLimit(), view);
                EXPECT_TRUE(document->IsNarrowFitMode());
                EXPECT_LT(Width(wide), 400) << "the wide block is scaled down";
                EXPECT_LE(wide.right, view + 1);
                break;
        }
    }
    EXPECT_NE(dumps[0], dumps[2]) << "desktop and small-screen renderings differ";
    EXPECT_NE(dumps[0], dumps[3]) << "narrow fit differs from the desktop rendering";
}

// Switching the rendering repaints the whole view, not only where boxes
// stand in the new rendering.
TEST_F(LayoutModesTest, ANewModeRepaintsTheWholeView) {
    TopLevelDocument* document = Show(kModesPage, 2);
    ASSERT_NE(document, nullptr);
    DrawingDevice* device = window_->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    device->LockUpdates(true);
    window_->SetLayoutMode(0);
    document->TakeWindowLayoutMode();
    const PlatformRect pending = device->GetPendingUpdate();
    EXPECT_EQ(pending.x, 0);
    EXPECT_EQ(pending.y, 0);
    EXPECT_GE(pending.width, device->GetVisibleWidth());
    EXPECT_GE(pending.height, device->GetVisibleHeight());
    device->LockUpdates(false);
}

}  // namespace
}  // namespace velka::testing
