// The scroll actions of a document's view: lines, pages and ends within the
// document's extent, and the keys of the browser window that reach them.

#include <vector>

#include "documents/view/view_actions.h"
#include "documents/document/scroll_actions.h"
#include "documents_fixture.h"
#include "layout/rect.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "test_documents.h"

namespace velka::testing {
namespace {

class ScrollActionsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        device_ = window_->GetDrawingDevice();
        ASSERT_NE(device_, nullptr);
        // A view of 200 by 300 over a page of 500 by 1000.
        device_->SetWindowGeometry(0, 0, 200, 300, 0, 0, false, false);
        // The window's current page, owned by its history entry.
        UrlHandle url = Url("http://a.test/tall");
        document_ = new SizedDocument(window_->Holder(), url, 500, 1000);
        ASSERT_GE(window_->Holder()->AppendEntry(url, document_, window_->TakeNewHistoryNumber(), true), 0);
        ASSERT_EQ(document_->SetShown(1), 0);
        device_->SetDocumentExtent(500, 1000);
    }
    int Act(int action, int count = 1) { return HandleScrollAction(document_, action, count); }
    std::pair<int, int> Position() const { return {device_->GetScrollX(), device_->GetScrollY()}; }

    BrowserWindow* window_ = nullptr;
    DrawingDevice* device_ = nullptr;
    SizedDocument* document_ = nullptr;
};

// The device names the area to repaint in the view; the document paints
// the part of the page that the view shows there.
TEST_F(ScrollActionsTest, AScrolledViewPaintsTheDocumentAreaItShows) {
    ASSERT_EQ(Act(kActionPageDown), 1);
    ASSERT_EQ(Position(), (std::pair<int, int>{0, 280}));
    document_->painted.clear();
    (void)window_->Holder()->PaintDocument(device_, 0, 0, 199, 299);
    ASSERT_EQ(document_->painted.size(), 1u);
    const Rect& area = document_->painted[0];
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 280);
    EXPECT_EQ(area.width, 200);
    EXPECT_EQ(area.height, 300);
}

TEST_F(ScrollActionsTest, LinesPagesAndEndsStayInsideTheDocument) {
    struct Step {
        int action;
        int count;
        int moved;
        std::pair<int, int> position;
    } steps[] = {
        {kActionScrollUp, 5, 0, {0, 0}},            // at the top nothing moves
        {kActionScrollDown, 1, 1, {0, 40}},         // a line is 40 pixels
        {kActionScrollDown, 3, 1, {0, 160}},        // count lines at once
        {kActionPageDown, 1, 1, {0, 440}},          // a page keeps 20 pixels in sight
        {kActionPageDown, 1, 1, {0, 700}},          // the last page stops at the end
        {kActionPageDown, 1, 0, {0, 700}},
        {kActionGoToStart, 1, 1, {0, 0}},
        {kActionGoToEnd, 1, 1, {0, 700}},
        {kActionPageUp, 1, 1, {0, 420}},
        {kActionScroll, 25, 1, {0, 445}},           // Scroll moves by pixels
        {kActionScrollRight, 1, 1, {40, 445}},
        {kActionPageRight, 1, 1, {220, 445}},
        {kActionPageRight, 1, 1, {300, 445}},
        {kActionScrollLeft, 10, 1, {0, 445}},
        {kActionPageLeft, 1, 0, {0, 445}},
        {kActionGoToLineEnd, 1, 0, {0, 445}},       // not a scroll action
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Act(step.action, step.count), step.moved) << step.action;
        EXPECT_EQ(Position(), step.position) << step.action;
    }
    EXPECT_EQ(HandleScrollAction(nullptr, kActionPageDown, 1), 0);
}

TEST_F(ScrollActionsTest, TheWindowsBrowserWidgetScrollsItsCurrentDocumentByTheKeysActions) {
    FocusTarget* target = window_->GetFocusTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(std::u16string(target->GetContextName()), u"Browser Widget");
    UserAction page_down(kActionPageDown);
    EXPECT_EQ(target->OnUserAction(&page_down), 1);
    EXPECT_EQ(Position(), (std::pair<int, int>{0, 280}));
    // The arrow keys navigate; with nothing to highlight they scroll by
    // "Scroll Step" (half) of the view.
    UserAction down(kActionNavigateDown);
    EXPECT_EQ(target->OnUserAction(&down), 1);
    UserAction right(kActionNavigateRight);
    EXPECT_EQ(target->OnUserAction(&right), 1);
    EXPECT_EQ(Position(), (std::pair<int, int>{100, 430}));
    // At the end the key is still taken, and nothing moves.
    UserAction end(kActionGoToEnd);
    EXPECT_EQ(target->OnUserAction(&end), 1);
    EXPECT_EQ(target->OnUserAction(&page_down), 1);
    EXPECT_EQ(Position(), (std::pair<int, int>{100, 700}));
    UserAction back(kActionBack);
    EXPECT_EQ(target->OnUserAction(&back), 0) << "other actions go on to the application";
}

}  // namespace
}  // namespace velka::testing
