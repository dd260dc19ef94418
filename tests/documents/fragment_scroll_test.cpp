// A page opened at a fragment of its address shows the element the
// fragment names at the top of the view, once the page is laid out; an
// unknown fragment leaves the page at its top.

#include <string>

#include "documents/window/browser_window.h"
#include "documents/document/top_level_document.h"
#include "render/device/drawing_device.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class FragmentScrollTest : public ViewedPageTest {
protected:
    // A page taller than the view with the target far down.
    static std::string TallPage(const std::string& fragment) {
        std::string page;
        for (int i = 0; i < 40; ++i) page += "<p>line " + std::to_string(i) + "</p>";
        page += "<h2 id=target>Target</h2>";
        for (int i = 0; i < 40; ++i) page += "<p>more " + std::to_string(i) + "</p>";
        return page + fragment;
    }
};

TEST_F(FragmentScrollTest, APageOpenedAtAFragmentShowsItsElementAtTheTop) {
    TopLevelDocument* document = Show(TallPage("#target"), 0);
    ASSERT_NE(document, nullptr);
    const ElementRectangle target = BoxOf(document, u"target");
    ASSERT_GT(target.top, 320);
    DrawingDevice* device = window_->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->GetScrollY(), 0);
    EXPECT_LE(device->GetScrollY(), target.top);
    EXPECT_GT(device->GetScrollY() + 40, target.top);
}

TEST_F(FragmentScrollTest, AnUnknownFragmentLeavesThePageAtItsTop) {
    TopLevelDocument* document = Show(TallPage("#nowhere"), 0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(window_->GetDrawingDevice()->GetScrollY(), 0);
}

}  // namespace
}  // namespace velka::testing
