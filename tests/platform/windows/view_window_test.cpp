/*
 * Checks views against a live window system: what they paint, what reaches the screen and where
 * their host windows end up. The fixture shows a 200 x 200 view in a top-level window and listens
 * to its paints. A test changes the view, calls Drain so that waiting paints are delivered, and
 * then compares the recorded rectangles, the screen pixels or the window rectangles. The recorded
 * list grows until it is cleared, so a test clears it before the step it wants to measure.
 */
#include <memory>

#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"
#include "platform/host/window_messages.h"
#include "window_fixture.h"

namespace {

using velka::PlatformRect;
using velka::ViewWindow;

class ViewWindowTest : public WindowTest {
protected:
    void SetUp() override {
        // The base set-up installs the platform factory, which MakeTopLevel and MakeView call, so
        // it has to run first.
        WindowTest::SetUp();
        frame_.reset(MakeTopLevel());
        frame_->Show({}, velka::kPlacementNormal, 0, 0, 0);
        view_.reset(MakeView(frame_.get(), 0, 0, 200, 200));
        view_->SetPaintListener(&listener_);
        // Showing the view causes paints of its own. They are delivered and dropped here, so that
        // a test which expects exactly one paint counts only what it caused.
        Drain();
        listener_.paints.clear();
    }
    void TearDown() override {
        // Inner windows go before the ones that hold them. Doing it here also means the views are
        // gone before listener_, which as the last member would otherwise be destroyed first while
        // view_ still points to it. Resetting an empty pointer does nothing, so a test may have
        // dropped its views already.
        child_.reset();
        view_.reset();
        frame_.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<velka::TopLevelWindow> frame_;
    std::unique_ptr<ViewWindow> view_;
    std::unique_ptr<ViewWindow> child_;
    RecordingPaintListener listener_;
};

TEST_F(ViewWindowTest, IsFoundByItsWindowAndLinkedIntoItsTopLevelWindow) {
    EXPECT_EQ(ViewWindow::FromWindowHandle(view_->GetWindow()), view_.get());
    // The two lookups are kept apart: the handle of a top-level window gives null when asked for a
    // view.
    EXPECT_EQ(ViewWindow::FromWindowHandle(frame_->GetWindow()), nullptr);
    EXPECT_EQ(velka::TopLevelWindow::FromWindowHandle(frame_->GetWindow()), frame_.get());
    EXPECT_EQ(frame_->Views().First(), view_.get());
    EXPECT_EQ(frame_->GetFocusedView(), view_.get());
    child_.reset(MakeChildView(view_.get(), 10, 10, 20, 20));
    EXPECT_EQ(frame_->Views().Count(), 1);  // a view inside a view is not the window's
    child_.reset();
    view_.reset();
    EXPECT_TRUE(frame_->Views().IsEmpty());
}

TEST_F(ViewWindowTest, PaintsEachBandOfTheUpdateRegionOnce) {
    // A rectangle: one call with its area.
    view_->Invalidate(10, 20, 30, 40);
    Drain();
    ASSERT_EQ(listener_.paints.size(), 1u);
    EXPECT_EQ(listener_.paints[0], (PlatformRect{10, 20, 30, 40}));
    // The area starts at 10, 20, so 15, 25 is a point 5 pixels inside it, moved to screen
    // coordinates. 0x3060C0 is the listener's default colour.
    EXPECT_EQ(ScreenPixel(15 + ScreenRect(view_->GetWindow()).left, 25 + ScreenRect(view_->GetWindow()).top), 0x3060C0u);

    // Two separate areas, one above the other: one call for each band.
    listener_.paints.clear();
    // No Drain stands between the two calls, so both areas wait in one update region. Rows 10 to
    // 149 between them stay out of the paints, and the upper band comes first.
    view_->Invalidate(0, 0, 50, 10);
    view_->Invalidate(0, 150, 50, 10);
    Drain();
    ASSERT_EQ(listener_.paints.size(), 2u);
    EXPECT_EQ(listener_.paints[0], (PlatformRect{0, 0, 50, 10}));
    EXPECT_EQ(listener_.paints[1], (PlatformRect{0, 150, 50, 10}));
}

TEST_F(ViewWindowTest, InvalidationsWaitWhileAParentViewIsLocked) {
    child_.reset(MakeChildView(view_.get(), 50, 50, 40, 40));
    RecordingPaintListener child_listener;
    child_->SetPaintListener(&child_listener);
    Drain();
    child_listener.paints.clear();
    listener_.paints.clear();

    // The result tells whether the view was locked before the call, not how often. The five calls
    // here give 0, 1, 1, 1, 0, and the third gives 1 although two locks were held. Locks do count,
    // though: two locks need two unlocks.
    EXPECT_EQ(view_->LockUpdate(1), 0);
    EXPECT_EQ(view_->LockUpdate(1), 1);
    child_->Invalidate(0, 0, 10, 10);
    Drain();
    EXPECT_TRUE(child_listener.paints.empty());
    EXPECT_EQ(view_->LockUpdate(0), 1);  // still locked once
    Drain();
    EXPECT_TRUE(child_listener.paints.empty());

    // The last unlock redraws the view with its children; the held-back
    // area joins the child's next paint, which covers it.
    EXPECT_EQ(view_->LockUpdate(0), 1);
    Drain();
    ASSERT_EQ(child_listener.paints.size(), 1u);
    // Only 10 x 10 was invalidated, but the paint covers the child's full 40 x 40, and there is
    // just one.
    EXPECT_EQ(child_listener.paints[0], (PlatformRect{0, 0, 40, 40}));
    EXPECT_GE(child_listener.before_updates, 1);
    EXPECT_FALSE(listener_.paints.empty());
    EXPECT_EQ(view_->LockUpdate(0), 0);  // nothing left to unlock
}

TEST_F(ViewWindowTest, ScrollingRepaintsOnlyTheUncoveredStrip) {
    listener_.color = 0x20A040;
    // Painting the whole view first leaves nothing waiting, so the paint after the scroll is due
    // to the scroll alone.
    view_->Invalidate(0, 0, 200, 200);
    Drain();
    listener_.paints.clear();
    // Moving the content up by 30 uncovers the bottom rows: 200 - 30 = 170, so the strip is 0,
    // 170, 200, 30 with an area of 6000.
    view_->Scroll(0, 0, 200, 200, 0, -30);
    Drain();
    EXPECT_EQ(listener_.PaintedArea(), 200 * 30);
    ASSERT_EQ(listener_.paints.size(), 1u);
    EXPECT_EQ(listener_.paints[0], (PlatformRect{0, 170, 200, 30}));

    // While locked, a scroll becomes an invalidation of the whole area.
    listener_.paints.clear();
    view_->LockUpdate(1);
    view_->Scroll(0, 0, 200, 100, 0, 10);
    view_->LockUpdate(0);
    Drain();
    // The lower bound leaves room for the unlock to repaint more than the scrolled 200 x 100.
    EXPECT_GE(listener_.PaintedArea(), 200 * 100);
}

TEST_F(ViewWindowTest, ScrollingContentMovesChildViews) {
    child_.reset(MakeChildView(view_.get(), 50, 60, 20, 20));
    // The child goes from 50, 60 to 50 + 5, 60 - 10. Both the position the view keeps and the host
    // window's rectangle must follow, or drawing and input would disagree about where the child
    // is.
    view_->ScrollContent(5, -10, 1);
    int x = 0;
    int y = 0;
    child_->GetPosition(x, y);
    EXPECT_EQ(x, 55);
    EXPECT_EQ(y, 50);
    host::Rect rect;
    host::WindowSystem::Current()->GetWindowRect(child_->GetWindow(), rect);
    EXPECT_EQ(rect.left, 55);
    EXPECT_EQ(rect.top, 50);

    // Without force the pixels and the children move with the window's
    // scroll.
    view_->ScrollContent(0, 20, 0);
    // The rectangle is a copy, so it has to be fetched again after the scroll: 50 + 20 = 70.
    host::WindowSystem::Current()->GetWindowRect(child_->GetWindow(), rect);
    EXPECT_EQ(rect.top, 70);
}

TEST_F(ViewWindowTest, SetSizeOnlyResizesForANewSize) {
    int width = 0;
    int height = 0;
    view_->GetSize(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 200);
    Drain();
    listener_.paints.clear();
    // Asking for the present size must not cause a repaint. The list was cleared after a Drain, so
    // even one paint would show.
    view_->SetSize(200, 200);
    Drain();
    EXPECT_TRUE(listener_.paints.empty());
    view_->SetSize(150, 120);
    Drain();
    EXPECT_FALSE(listener_.paints.empty());
    host::Rect rect = ScreenRect(view_->GetWindow());
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 120);

    // A fresh view has size 0, 0: asking for that changes nothing.
    std::unique_ptr<ViewWindow> fresh;
    ViewWindow* made = nullptr;
    // Made directly through the factory, because MakeView would give it a size and show it. The
    // local pointer releases it at the end of the test, before TearDown destroys the frame it
    // belongs to.
    ASSERT_EQ(velka::GlobalPlatformFactory->CreateViewWindow(made, frame_.get()), 0);
    fresh.reset(made);
    fresh->SetSize(0, 0);
    fresh->GetSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(fresh->IsVisible());
}

TEST_F(ViewWindowTest, DoubleBufferedDrawingReachesTheWindowWhenTheOutermostPassEnds) {
    view_->SetDoubleBuffered(1);
    host::Rect screen = ScreenRect(view_->GetWindow());
    PlatformRect outer{20, 20, 60, 60};
    // Passes nest, and each GetPainter is paired with a ReleasePainter for the same rectangle.
    // Only the release that ends the outermost pass copies to the window.
    velka::Painter* painter = view_->GetPainter(outer, 0);
    EXPECT_EQ(painter->GetPaintRect(), outer);
    painter->SetColor(200, 0, 0, 255);
    painter->FillRect({20, 20, 60, 60});
    // A nested pass draws on the same surface.
    PlatformRect inner{30, 30, 10, 10};
    painter = view_->GetPainter(inner, 0);
    painter->SetColor(0, 0, 200, 255);
    painter->FillRect(inner);
    view_->ReleasePainter(inner);
    // 25, 25 lies in the outer area but outside the inner one, which starts at 30. It must not be
    // red yet, since the inner release leaves the outer pass open.
    EXPECT_NE(ScreenPixel(screen.left + 25, screen.top + 25), 0xC80000u);
    view_->ReleasePainter(outer);
    EXPECT_EQ(ScreenPixel(screen.left + 25, screen.top + 25), 0xC80000u);
    EXPECT_EQ(ScreenPixel(screen.left + 35, screen.top + 35), 0x0000C8u);
    // The outer area ends at 20 + 60 = 80, so 85 is just beyond it and must stay untouched.
    EXPECT_NE(ScreenPixel(screen.left + 85, screen.top + 25), 0xC80000u);

    // Direct drawing goes to the window at once.
    view_->SetDoubleBuffered(0);
    painter = view_->GetPainter({0, 0, 10, 10}, 1);
    painter->SetColor(0, 200, 0, 255);
    painter->FillRect({0, 0, 10, 10});
    view_->ReleasePainter({0, 0, 10, 10});
    EXPECT_EQ(ScreenPixel(screen.left + 5, screen.top + 5), 0x00C800u);
}

TEST_F(ViewWindowTest, PassesReuseTheOffscreenBitmapUntilTheViewIsResized) {
    view_->SetDoubleBuffered(1);
    host::Rect screen = ScreenRect(view_->GetWindow());
    PlatformRect first{0, 0, 50, 40};
    velka::Painter* painter = view_->GetPainter(first, 0);
    // The bitmap has the size of the view, not of the 50 x 40 pass, which is why later bands of
    // other sizes fit on it. The pointer is kept to recognise the same bitmap again.
    host::Bitmap* bitmap = painter->GetDeviceContext()->SelectedBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 200);
    EXPECT_EQ(bitmap->Height(), 200);
    painter->SetColor(200, 0, 0, 255);
    painter->FillRect(first);
    view_->ReleasePainter(first);

    // Bands of every size go on the same bitmap, their part blank again.
    for (const PlatformRect band : {PlatformRect{100, 100, 50, 40}, PlatformRect{100, 150, 80, 17}}) {
        painter = view_->GetPainter(band, 0);
        EXPECT_EQ(painter->GetDeviceContext()->SelectedBitmap(), bitmap);
        // The first pass left red in this pixel, so a 0 shows that the new pass was blanked before
        // drawing.
        EXPECT_EQ(bitmap->Pixels()[0], 0);
        painter->SetColor(0, 0, 200, 255);
        painter->FillRect({band.x, band.y, 10, 10});
        view_->ReleasePainter(band);
        EXPECT_EQ(ScreenPixel(screen.left + band.x + 5, screen.top + band.y + 5), 0x0000C8u);
        // Only 10 x 10 of the band is filled. A point 15 to the right is inside the band but not
        // drawn, so it shows the blank bitmap: the whole band is copied, not just what was
        // painted.
        EXPECT_EQ(ScreenPixel(screen.left + band.x + 15, screen.top + band.y + 5), 0u);
    }
    // The first pass's red is still on screen, as later bands copy only their own rectangle.
    EXPECT_EQ(ScreenPixel(screen.left + 5, screen.top + 5), 0xC80000u);

    view_->SetSize(120, 90);
    PlatformRect resized{0, 0, 120, 90};
    painter = view_->GetPainter(resized, 0);
    const host::Bitmap* fresh = painter->GetDeviceContext()->SelectedBitmap();
    ASSERT_NE(fresh, nullptr);
    // The size is compared rather than the pointer, because a new bitmap may be allocated at the
    // old one's address.
    EXPECT_EQ(fresh->Width(), 120);
    EXPECT_EQ(fresh->Height(), 90);
    view_->ReleasePainter(resized);
}

TEST_F(ViewWindowTest, CharactersWithoutAFocusedWidgetAreSwallowed) {
    EXPECT_EQ(host::SendMessage(view_->GetWindow(), host::kWmChar, u'a', 0), 0);
    // As in Win32, a nonzero answer says the background is taken care of, so the system does not
    // erase it before the view paints.
    EXPECT_EQ(host::SendMessage(view_->GetWindow(), host::kWmEraseBkgnd, 0, 0), 1);
    EXPECT_EQ(host::SendMessage(view_->GetWindow(), host::kWmGetDlgCode, 0, 0), 4);
}

}  // namespace
