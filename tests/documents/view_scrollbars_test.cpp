// The scrollbars of a document view: which the scrollbar mode and the
// document's extent show, their ranges and steps at the zoom, the view and
// the document narrowed beside them, and the "Show ScrollBars" setting of a
// window reaching its view.

#include <memory>
#include <string>

#include "forms/painter/widget_painter_registry.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/widgets/page_widget_makers.h"
#include "forms/widgets/widget.h"
#include "render/widgets/page_widgets.h"
#include "test_documents.h"
#include "view_in_frame_fixture.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

constexpr int kScrolledViewWidth = 150;
constexpr int kScrolledViewHeight = 200;

const ScrollbarWidget* WidgetOf(const PageScrollbar* scrollbar) {
    return static_cast<const ScrollbarWidget*>(scrollbar->GetControl());
}

// A window's view with the widget toolkit's scrollbars, showing a document
// of a size the test sets.
class ViewScrollbarsTest : public ViewInFrameTest {
protected:
    void SetUp() override {
        ViewInFrameTest::SetUp();
        registry_ = std::make_unique<WidgetPainterRegistry>();
        GlobalWidgetPainterRegistry = registry_.get();
        WidgetModuleInit();
        RegisterPageWidgetMakers();
        ASSERT_NO_FATAL_FAILURE(OpenView(kScrolledViewWidth, kScrolledViewHeight));
        ASSERT_NE(device_->GetVerticalScrollbar(), nullptr);
        thickness_ = device_->GetVerticalScrollbar()->GetThickness();
        ASSERT_GT(thickness_, 0);
        UrlHandle url = Url("http://a.test/sized");
        document_ = new SizedDocument(window_->Holder(), url, 100, 100);
        ASSERT_GE(window_->Holder()->AppendEntry(url, document_, window_->TakeNewHistoryNumber(), true), 0);
        ASSERT_EQ(document_->SetShown(1), 0);
    }
    void TearDown() override {
        ViewInFrameTest::TearDown();
        UnregisterPageWidgetMakers();
        WidgetModuleShutdown();
        GlobalWidgetPainterRegistry = nullptr;
    }
    // The document takes the size and tells its view, as after a layout.
    void LayOut(int width, int height) {
        document_->SetExtent(width, height);
        (void)document_->UpdateViewSize(1);
    }
    std::string Shown() const {
        return std::string(device_->IsVerticalScrollbarShown() ? "V" : "-") +
               (device_->IsHorizontalScrollbarShown() ? "H" : "-");
    }
    int ViewWidth() const {
        int width = 0;
        int height = 0;
        device_->GetViewWindow()->GetSize(width, height);
        return width;
    }

    std::unique_ptr<WidgetPainterRegistry> registry_;
    SizedDocument* document_ = nullptr;
    int thickness_ = 0;
};

TEST_F(ViewScrollbarsTest, TheModeDecidesWhichBarsShow) {
    struct Case {
        int mode;
        int width;
        int height;
        const char* shown;
    };
    const Case cases[] = {
        {kScrollbarsAlways, 0, 0, "VH"},
        {kScrollbarsAlways, 1000, 1000, "VH"},
        {kScrollbarsNever, 1000, 1000, "--"},
        {kScrollbarsAutomatic, 100, 100, "--"},
        {kScrollbarsAutomatic, 100, kScrolledViewHeight, "--"},
        {kScrollbarsAutomatic, 100, kScrolledViewHeight + 1, "V-"},
        // The whole width decides, whatever room the other bar leaves.
        {kScrollbarsAutomatic, kScrolledViewWidth + 10, 100, "-H"},
        {kScrollbarsAutomatic, kScrolledViewWidth - 1, 100, "--"},
    };
    for (const Case& test : cases) {
        device_->SetScrollbarMode(test.mode);
        device_->ResetScrollbars();
        LayOut(test.width, test.height);
        EXPECT_EQ(Shown(), test.shown) << "mode " << test.mode << ", " << test.width << "x" << test.height;
    }
}

TEST_F(ViewScrollbarsTest, TheViewAndTheDocumentNarrowBesideTheVerticalBar) {
    LayOut(100, 100);
    EXPECT_EQ(ViewWidth(), kScrolledViewWidth);
    EXPECT_EQ(document_->Width(), kScrolledViewWidth);
    LayOut(100, 500);
    ASSERT_EQ(Shown(), "V-");
    EXPECT_EQ(ViewWidth(), kScrolledViewWidth - thickness_);
    EXPECT_EQ(device_->GetWidthWithoutScrollbar(), kScrolledViewWidth - thickness_);
    EXPECT_EQ(device_->GetHeightWithoutScrollbar(), kScrolledViewHeight);
    EXPECT_EQ(document_->Width(), kScrolledViewWidth - thickness_);
    const PlatformRect bar = device_->GetVerticalScrollbar()->GetBounds();
    EXPECT_EQ(bar.width, thickness_);
    EXPECT_EQ(bar.height, kScrolledViewHeight);
}

// A real page whose view gains its vertical bar once the page is laid out
// and nothing more is loading: the page is laid out again beside the bar.
using PageBesideScrollbarTest = WidgetPageTest;

TEST_F(PageBesideScrollbarTest, ATallPageIsLaidOutAgainBesideItsVerticalBar) {
    std::string page = "<body style='margin: 0'>";
    for (int i = 0; i < 30; ++i) page += "<p>A paragraph of the tall page.</p>";
    TopLevelDocument* document = Show(page + "<p id=last>last</p>", 0);
    ASSERT_NE(document, nullptr);
    const DrawingDevice* device = window_->GetDrawingDevice();
    ASSERT_TRUE(device->IsVerticalScrollbarShown());
    const int width = device->GetWidthWithoutScrollbar();
    EXPECT_LT(width, 240);
    EXPECT_EQ(document->GetDocumentWidth(), width);
    const ElementRectangle last = BoxOf(document, u"last");
    EXPECT_LE(last.right, width) << "the paragraph ends beside the bar, not under it";
}

TEST_F(ViewScrollbarsTest, TheAutomaticVerticalBarStaysUntilTheWindowIsResized) {
    LayOut(100, kScrolledViewHeight + 1);
    ASSERT_EQ(Shown(), "V-");
    LayOut(100, 100);
    EXPECT_EQ(Shown(), "V-") << "kept while the document shrinks";
    device_->ResizeWindow(kScrolledViewWidth, kScrolledViewHeight - 10);
    LayOut(100, 100);
    EXPECT_EQ(Shown(), "--");
    EXPECT_EQ(document_->Width(), kScrolledViewWidth);
}

TEST_F(ViewScrollbarsTest, RangesAndStepsFollowTheVisibleSize) {
    LayOut(100, 1000);
    const ScrollbarWidget* vertical = WidgetOf(device_->GetVerticalScrollbar());
    EXPECT_EQ(vertical->GetMinimum(), 0);
    EXPECT_EQ(vertical->GetMaximum(), 1000 - kScrolledViewHeight);
    EXPECT_EQ(vertical->GetVisibleAmount(), kScrolledViewHeight);
    EXPECT_EQ(vertical->GetSmallStep(), 30);
    EXPECT_EQ(vertical->GetLargeStep(), kScrolledViewHeight - 20);
    // Scrolling moves the thumb.
    device_->ScrollTo(0, 300, false);
    EXPECT_EQ(vertical->GetValue(), 300);
}

TEST_F(ViewScrollbarsTest, AtZoom150TheRangeEndsOnAWholeScrollStep) {
    device_->SetZoom(150, false);
    const int visible = device_->ToDocumentLength(kScrolledViewHeight);
    LayOut(50, visible + 101);
    ASSERT_EQ(Shown(), "V-");
    const ScrollbarWidget* vertical = WidgetOf(device_->GetVerticalScrollbar());
    EXPECT_EQ(vertical->GetMaximum(), 102);
    EXPECT_EQ(vertical->GetVisibleAmount(), visible);
}

TEST_F(ViewScrollbarsTest, AScrollAskedBeforeTheLayoutIsTakenAfterIt) {
    // The document's position stays what was asked while the view could
    // not scroll that far yet.
    document_->KeepScrollPosition(0, 400);
    LayOut(100, 1000);
    EXPECT_EQ(device_->GetScrollY(), 400);
}

TEST_F(ViewScrollbarsTest, TheWindowsSettingReachesTheView) {
    LayOut(100, 1000);
    ASSERT_EQ(Shown(), "V-");
    window_->SetShowScrollbars(0);
    EXPECT_EQ(device_->GetScrollbarMode(), kScrollbarsNever);
    EXPECT_EQ(Shown(), "--");
    EXPECT_EQ(document_->Width(), kScrolledViewWidth);
    window_->SetShowScrollbars(1);
    EXPECT_EQ(device_->GetScrollbarMode(), kScrollbarsAutomatic);
    EXPECT_EQ(Shown(), "V-");
}

}  // namespace
}  // namespace velka::testing
