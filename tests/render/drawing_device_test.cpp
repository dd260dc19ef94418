/*
 * Drives a drawing device of 120 by 90 pixels over a document of 400 by 400 units through zooming,
 * scrolling, pointer input, invalidation and clipping. The test document records what the device
 * asks of it, and the checks compare those records, the device's state or the pixels on the
 * screen. Invalidated areas gather in the device until its timer fires or its last lock is
 * released; they then pass to the view, which paints when PaintNow drains the window system.
 * Scrolling is different and paints at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/window_system.h"
#include "platform/platform_factory.h"
#include "render/device/drawing_device.h"
#include "support/device_windows.h"
#include "support/test_document.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

class DrawingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_.reset(MakeDevice(&document_));
        ASSERT_TRUE(device_);
        // The first paint is done and forgotten here, so that Paints() later holds only what the
        // test itself caused.
        PaintNow();
        document_.paint_requests.clear();
    }
    void TearDown() override { device_.reset(); }

    // Returns a raw pointer that the caller must own. It is null when creation fails, and the
    // extent is then left unset.
    DrawingDevice* MakeDevice(DocumentHolderPort* holder) {
        DrawingDevice* device =
            DrawingDevice::CreateForWindow(windows_.GetFrame(), nullptr, 120, 90, holder, kScrollbarsNever);
        if (device) device->SetDocumentExtent(test::CheckerDocument::kSize, test::CheckerDocument::kSize);
        return device;
    }
    // Paints whatever the view holds invalid, as the platform does when idle.
    void PaintNow() { test::DeviceWindows::Drain(); }
    host::Surface Screen() { return test::DeviceWindows::ViewSurface(device_->GetViewWindow()); }
    // The rectangles are in document units but measured from the corner of the view, so the scroll
    // position is not part of them.
    const std::vector<PlatformRect>& Paints() const { return document_.paint_requests; }

    test::DeviceWindows windows_;
    test::CheckerDocument document_;
    // Declared after the windows and the document it uses, so that it is destroyed before them
    // even without TearDown.
    std::unique_ptr<DrawingDevice> device_;
};

TEST_F(DrawingDeviceTest, CoordinatesAtFourZooms) {
    struct Case {
        int zoom;
        // The fewest document units that fill whole pixels: 2 units make 3 pixels at zoom 150, and
        // 4 units make 3 at zoom 75.
        int step;
        PlatformRect rect;          // (1, 0, 1, 1) on the screen
        // Both edges are scaled and rounded down, and the size is their difference: at zoom 150
        // the left edge 7 becomes 10 and the right edge 17 becomes 25, so the width is 15. A size
        // of 0 is raised to 1, as for the height of (1, 0, 1, 1) at zoom 50.
        PlatformRect wide;          // (7, 3, 10, 5) on the screen
        // At zoom 150, (150 + 75) / 100 is 2. At zoom 50, (50 + 25) / 100 is 0 and the result is
        // raised to 1.
        int width_of_one;           // ToScreenWidth (1): half the zoom is added before dividing
        // Sizes round up here, so that a partly covered unit is included: at zoom 150, 101 pixels
        // are 67.3 units and give 68.
        PlatformRect back;          // ToDocumentRect (0, 0, 101, 3)
        int visible_width;          // of the 120-pixel window
        int scrolled_x;             // ScrollTo (7, 13): the x reached
        int scrolled_y;
        // The scroll is subtracted and the offset added before scaling: at zoom 150, x is (40 - 6
        // + 5) * 1.5 = 58.5, cut to 58.
        PlatformPoint point;        // (40, 40) with view offset (5, 6), after the scroll
    };
    const Case cases[] = {
        {50, 2, {0, 0, 1, 1}, {3, 1, 5, 3}, 1, {0, 0, 202, 6}, 240, 6, 12, {19, 17}},
        {100, 1, {1, 0, 1, 1}, {7, 3, 10, 5}, 1, {0, 0, 101, 3}, 120, 7, 13, {38, 33}},
        {150, 2, {1, 0, 2, 1}, {10, 4, 15, 8}, 2, {0, 0, 68, 2}, 80, 6, 12, {58, 51}},
        {200, 1, {2, 0, 2, 2}, {14, 6, 20, 10}, 3, {0, 0, 51, 2}, 60, 7, 13, {76, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        // Undoes the scroll left by the previous case.
        device_->InitScrollPosition(0, 0);
        device_->SetZoom(c.zoom, true);
        EXPECT_EQ(device_->GetScrollStep(), c.step);
        EXPECT_EQ(device_->ToScreenRect(1, 0, 1, 1), c.rect);
        EXPECT_EQ(device_->ToScreenRect(7, 3, 10, 5), c.wide);
        EXPECT_EQ(device_->ToScreenWidth(1), c.width_of_one);
        EXPECT_EQ(device_->ToDocumentRect(0, 0, 101, 3), c.back);
        EXPECT_EQ(device_->GetVisibleWidth(), c.visible_width);
        EXPECT_EQ(document_.resized_width, c.visible_width) << "the document takes the visible size";
        device_->ScrollTo(7, 13, false);
        EXPECT_EQ(device_->GetScrollX(), c.scrolled_x);
        EXPECT_EQ(device_->GetScrollY(), c.scrolled_y);
        device_->SetViewOffset(5, 6);
        EXPECT_EQ(device_->DocumentToScreen(40, 40), c.point);
        device_->SetViewOffset(0, 0);
    }
    EXPECT_EQ(document_.reformat_marks, 4) << "each new zoom formats the document again";
}

// The pointer reaches the holder through the window system's input queue:
// the screen point lands in the view that lies there, in document units.
TEST_F(DrawingDeviceTest, PointerReachesTheHolderInDocumentUnits) {
    host::WindowSystem* system = host::WindowSystem::Current();
    host::Rect view;
    ASSERT_TRUE(system->GetScreenRect(device_->GetViewWindow()->GetWindow(), view));
    device_->SetZoom(200, true);
    // The events wait in the queue until PaintNow drains it below. At zoom 200 a position in the
    // view is halved and the fraction dropped: (31, 12) becomes (15, 6), and 4 pixels left of the
    // view becomes -2.
    system->InjectMouse(host::kWmMouseMove, view.left + 30, view.top + 11);
    system->InjectMouse(host::kWmLButtonDown, view.left + 31, view.top + 12);
    // Released outside the view: the pressed view still hears it.
    system->InjectMouse(host::kWmLButtonUp, view.left - 4, view.top + 12);
    // The release has ended the press, so a move out here no longer goes to the view.
    system->InjectMouse(host::kWmMouseMove, view.left - 4, view.top + 12);
    PaintNow();
    ASSERT_EQ(document_.pointers.size(), 3u) << "the last move lies outside the view";
    const PointerAction actions[] = {PointerAction::kMove, PointerAction::kPress, PointerAction::kRelease};
    const int xs[] = {15, 15, -2};
    const int ys[] = {5, 6, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(document_.pointers[i].action, actions[i]);
        EXPECT_EQ(document_.pointers[i].x, xs[i]);
        EXPECT_EQ(document_.pointers[i].y, ys[i]);
    }
}

TEST_F(DrawingDeviceTest, ScrollingStaysInsideTheDocumentOnWholeSteps) {
    device_->SetZoom(150, true);
    device_->ScrollTo(-5, -1, false);
    EXPECT_EQ(device_->GetScrollX(), 0);
    EXPECT_EQ(device_->GetScrollY(), 0);
    // Visible 80 x 60 of 400 x 400: the last positions 320 and 340.
    device_->ScrollTo(1000, 1000, false);
    EXPECT_EQ(device_->GetScrollX(), 320);
    EXPECT_EQ(device_->GetScrollY(), 340);
    device_->SetZoom(75, true);
    EXPECT_EQ(device_->GetScrollStep(), 4);
    device_->ScrollTo(1000, 1000, false);
    // Visible 160 x 120: 240 rounded up to the step, 280 likewise.
    EXPECT_EQ(device_->GetScrollX(), 240);
    EXPECT_EQ(device_->GetScrollY(), 280);
    int notices = document_.scroll_notices;
    device_->ScrollTo(240, 280, false);
    EXPECT_EQ(document_.scroll_notices, notices) << "an unchanged position tells nobody";
    device_->ScrollTo(240, 280, true);
    EXPECT_EQ(document_.scroll_notices, notices + 1) << "unless forced";
}

TEST_F(DrawingDeviceTest, PaintsTheDocumentAtEachZoomWithScrolling) {
    struct Case {
        int zoom;
        const char* golden;
    };
    for (const Case& c : {Case{50, "device_zoom_50"}, Case{100, "device_zoom_100"}, Case{150, "device_zoom_150"},
                          Case{200, "device_zoom_200"}}) {
        device_->SetZoom(c.zoom, true);
        // 30 and 50 are whole steps at all four zooms, so each picture starts at the same document
        // position.
        device_->ScrollTo(30, 50, false);
        device_->RequestUpdate();
        PaintNow();
        EXPECT_TRUE(MatchesGolden(Screen(), "render", c.golden));
    }
}

TEST_F(DrawingDeviceTest, ScrollingRepaintsOnlyTheUncoveredStrip) {
    // The 80 rows that stay in view are moved up and the 10 uncovered at the bottom are painted,
    // all inside this call, so no PaintNow follows.
    device_->ScrollTo(0, 10, false);
    ASSERT_EQ(Paints().size(), 1u) << "the device makes the view paint at once";
    EXPECT_EQ(Paints()[0], (PlatformRect{0, 80, 120, 10}));
    EXPECT_EQ(document_.observer_notices, 1);

    // What moved and what was painted equals a fresh paint there.
    std::vector<std::uint32_t> moved;
    std::vector<std::uint32_t> painted;
    // The first pass takes the screen as the scroll left it, the second after repainting the whole
    // view at the same position.
    for (std::vector<std::uint32_t>* pixels : {&moved, &painted}) {
        if (pixels == &painted) {
            device_->RequestUpdate();
            PaintNow();
        }
        host::Surface screen = Screen();
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) pixels->push_back(screen.GetPixel(x, y));
    }
    EXPECT_TRUE(moved == painted);
}

TEST_F(DrawingDeviceTest, InvalidationsAreMergedAndPaintedOnceAfterTheDelay) {
    device_->SetZoom(200, true);
    PaintNow();
    device_->ScrollTo(20, 20, false);
    // The scroll has already painted, and its records must not count below.
    document_.paint_requests.clear();
    device_->Invalidate(25, 30, 5, 5, true);
    device_->Invalidate(40, 22, 10, 4, true);
    device_->Invalidate(500, 500, 10, 10, true);  // outside the visible area: nothing
    EXPECT_TRUE(device_->IsUpdateTimerRunning());
    PaintNow();
    EXPECT_TRUE(Paints().empty()) << "nothing is handed to the view before the timer";
    // The union is kept in document units with the scroll still included: left 25, top 22, right
    // 40 + 10 = 50 and bottom 30 + 5 = 35.
    EXPECT_EQ(device_->GetPendingUpdate(), (PlatformRect{25, 22, 25, 13}));
    device_->FireUpdateTimer();
    EXPECT_FALSE(device_->IsUpdateTimerRunning());
    PaintNow();
    // The second drain shows that nothing was left over to be painted again.
    PaintNow();
    // Document (25, 22) to (50, 35) less the scroll (20, 20), doubled, is
    // the screen rectangle (10, 4, 50, 26); it comes back as the document
    // rectangle (5, 2, 25, 13).
    ASSERT_EQ(Paints().size(), 1u);
    EXPECT_EQ(Paints()[0], (PlatformRect{5, 2, 25, 13}));

    // A window that follows its document's end paints without delay.
    document_.window_type = kWindowTypeFollowsEnd;
    device_->Invalidate(30, 30, 2, 2, true);
    EXPECT_FALSE(device_->IsUpdateTimerRunning());
    PaintNow();
    EXPECT_EQ(Paints().size(), 2u);
}

TEST_F(DrawingDeviceTest, LockedUpdatesPaintOnceWhenUnlocked) {
    device_->LockUpdates(true);
    // Locks are counted, so two of them need two unlocks before the areas invalidated meanwhile
    // are painted.
    device_->LockUpdates(true);
    device_->Invalidate(0, 0, 10, 10, false);
    device_->Invalidate(50, 50, 10, 10, true);
    EXPECT_FALSE(device_->IsUpdateTimerRunning()) << "locked: no timer";
    device_->LockUpdates(false);
    PaintNow();
    EXPECT_TRUE(Paints().empty()) << "still locked once";
    device_->LockUpdates(false);
    device_->LockUpdates(false);
    EXPECT_EQ(device_->GetUpdateLockCount(), 0) << "unlocking more often than locking stays at 0";
    PaintNow();
    PaintNow();
    EXPECT_EQ(Paints().size(), 1u);
}

TEST_F(DrawingDeviceTest, FirstUpdateWaitsForTheTimerOrTheUnlock) {
    // Takes one lock and starts the timer. When the timer fires, the lock is given back and what
    // was invalidated meanwhile can be painted.
    device_->StartDelayedUpdate();
    EXPECT_EQ(device_->GetUpdateLockCount(), 1);
    EXPECT_TRUE(device_->IsUpdateTimerRunning());
    device_->Invalidate(0, 0, 30, 30, false);
    PaintNow();
    EXPECT_TRUE(Paints().empty());
    device_->FireUpdateTimer();
    EXPECT_EQ(device_->GetUpdateLockCount(), 0);
    PaintNow();
    EXPECT_EQ(Paints().size(), 1u);
}

TEST_F(DrawingDeviceTest, ClipsAndFillsInDocumentUnits) {
    device_->SetZoom(200, true);
    device_->ScrollTo(10, 10, false);
    PaintNow();
    // Inside a paint, the clip pushed in document units comes back the same.
    struct Recorder : test::CheckerDocument {
        // The device has a painter only while it paints, so the clip is recorded here and compared
        // after the paint.
        int PaintDocument(DrawingDevice* device, int, int, int, int) override {
            EXPECT_EQ(device->PushClipRect(15, 12, 20, 10), 0);
            clip = device->GetClipInDocument();
            device->PopClipRect();
            return 0;
        }
        PlatformRect clip;
    } recorder;
    // Declared after its holder, so that it is destroyed before it.
    std::unique_ptr<DrawingDevice> device(MakeDevice(&recorder));
    ASSERT_TRUE(device);
    device->SetZoom(200, true);
    device->ScrollTo(10, 10, false);
    device->RequestUpdate();
    PaintNow();
    // The pushed corner (15, 12) less the scroll (10, 10) is (5, 2). The size stays 20 by 10
    // because the zoom is taken out again.
    EXPECT_EQ(recorder.clip, (PlatformRect{5, 2, 20, 10}));
    EXPECT_EQ(device->GetPainter(), nullptr) << "no painter outside painting";
    // Without a painter the push still answers 0, so callers need not treat it as a failure.
    EXPECT_EQ(device->PushClipRect(0, 0, 5, 5), 0);
}

}  // namespace
}  // namespace velka
