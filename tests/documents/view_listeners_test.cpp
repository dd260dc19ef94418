// The listeners of a document view: painting with and without a document,
// and the scrollbars and scroll position that the document follows.

#include <memory>

#include "core/prefs/preference_store.h"
#include "documents/view/view_listeners.h"
#include "platform/host/window_system.h"
#include "render/device/document_view_listeners.h"
#include "render/device/drawing_device.h"
#include "test_documents.h"
#include "view_in_frame_fixture.h"

namespace velka::testing {
namespace {

// A scrollbar as the layers below the widgets see it.
class FakeScrollbar : public ScrollbarControl {
public:
    explicit FakeScrollbar(bool horizontal) : horizontal_(horizontal) {}
    bool IsHorizontal() const override { return horizontal_; }
    // A constant will do, because the tests pass the old and new positions to the listener
    // directly.
    int GetValue() const override { return 0; }

private:
    bool horizontal_;
};

class ViewListenersTest : public ViewInFrameTest {
protected:
    void SetUp() override {
        ViewInFrameTest::SetUp();
        // OpenView reports failure by a fatal assertion, which only leaves that function; the
        // wrapper stops the set-up here too, before the device is used.
        ASSERT_NO_FATAL_FAILURE(OpenView(150, 200));
        ASSERT_NE(device_->GetViewListeners(), nullptr);
    }
    // Shows a document of 500 by 1000 in the view of 150 by 200, which leaves 800 to scroll
    // downwards. The device is told the extent separately, as no real layout runs here to do it.
    SizedDocument* ShowPage() {
        UrlHandle url = Url("http://a.test/tall");
        auto* document = new SizedDocument(window_->Holder(), url, 500, 1000);
        EXPECT_GE(window_->Holder()->AppendEntry(url, document, window_->TakeNewHistoryNumber(), true), 0);
        EXPECT_EQ(document->SetShown(1), 0);
        device_->SetDocumentExtent(500, 1000);
        return document;
    }
    // The colour of a pixel of the view, as 0x00BBGGRR.
    std::uint32_t ViewPixel(int x, int y) {
        host::WindowSystem* system = host::WindowSystem::Current();
        host::Rect rect;
        system->GetScreenRect(device_->GetViewWindow()->GetWindow(), rect);
        host::Surface screen = system->GetFramebuffer().GetSurface();
        EXPECT_LT(rect.left + x, screen.width);
        EXPECT_LT(rect.top + y, screen.height);
        // Expectations that fail do not end the function, so this keeps the read inside the
        // framebuffer. The value returned has its top byte set and can never equal a 24-bit
        // colour.
        if (rect.left + x >= screen.width || rect.top + y >= screen.height) return 0xFF000000;
        std::uint32_t rgb = screen.GetPixel(rect.left + x, rect.top + y);
        // Swaps the outer bytes, as the surface keeps red highest and the colours compared with
        // keep it lowest: 0x112233 becomes 0x332211.
        return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }

};

TEST_F(ViewListenersTest, AViewWithoutDocumentShowsTheBackgroundColour) {
    ASSERT_EQ(window_->Holder()->GetCurrentDocument(), nullptr);
    device_->RequestUpdate();
    Drain();
    // Without a preference store white is expected. The mask drops the top byte, which ViewPixel
    // leaves at zero as well.
    std::uint32_t background = GlobalPreferenceStore ? GlobalPreferenceStore->GetBackgroundColor() & 0xFFFFFF : 0xFFFFFF;
    EXPECT_EQ(ViewPixel(0, 0), background);
    // The last pixel of the 150 by 200 view, so the two checks together cover opposite corners.
    EXPECT_EQ(ViewPixel(149, 199), background);
}

TEST_F(ViewListenersTest, TheCurrentDocumentPaintsTheView) {
    SizedDocument* document = ShowPage();
    // Showing the page may already have painted it; clearing the record ties what follows to the
    // update requested here.
    document->painted.clear();
    device_->RequestUpdate();
    Drain();
    ASSERT_FALSE(document->painted.empty());
    EXPECT_EQ(document->painted.back().width, 150);
    EXPECT_EQ(document->painted.back().height, 200);
}

TEST_F(ViewListenersTest, ScrollbarsScrollTheViewAndTheDocumentFollows) {
    SizedDocument* document = ShowPage();
    WidgetListener* listener = device_->GetViewListeners()->GetScrollbarListener();
    FakeScrollbar vertical(false);
    FakeScrollbar horizontal(true);
    listener->OnScroll(&vertical, 0, 120, kScrollReasonUser);
    EXPECT_EQ(device_->GetScrollY(), 120);
    EXPECT_EQ(document->ScrollY(), 120);
    listener->OnScroll(&horizontal, 0, 50, kScrollReasonUser);
    EXPECT_EQ(device_->GetScrollX(), 50);
    EXPECT_EQ(document->ScrollX(), 50);
    // The horizontal scroll must leave the vertical position alone.
    EXPECT_EQ(device_->GetScrollY(), 120);
    // Beyond the document's end the view stops at the last position.
    listener->OnScroll(&vertical, 120, 5000, kScrollReasonUser);
    // The document is 1000 high and the view 200, so 5000 is cut to 800.
    EXPECT_EQ(device_->GetScrollY(), 800);
    EXPECT_EQ(document->ScrollY(), 800);
}

}  // namespace
}  // namespace velka::testing
