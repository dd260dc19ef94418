// A buffered widget paints its subtree into an off-screen bitmap and copies
// it to the screen in one piece: the screen shows the same pixels as a
// direct paint, also for a part of the widget and at a zoom, and a widget
// whose bitmap cannot be made paints directly.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/status.h"
#include "forms/buttons/button_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "platform/host_platform_factory.h"
#include "widget_fixture.h"

namespace velka {
namespace {

// How many pixels of two pictures of one size differ (-1 for two sizes).
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

// Notes the painter the device draws with while the widget paints.
class PainterProbe : public Widget {
public:
    Painter* painter = nullptr;

protected:
    void OnPaint(WidgetPainterRegistry*, const PlatformRect&) override { painter = GetDevice()->GetPainter(); }
};

// A platform that can make no bitmap.
class NoBitmapFactory : public HostPlatformFactory {
public:
    int CreateBitmap(PlatformBitmap*& out, int, int, int, int, int, int, int) override {
        out = nullptr;
        return kStatusOutOfMemory;
    }
};

class BufferedPaintTest : public test::WidgetTest {
protected:
    // A white container holding a group at (10, 12) with a labelled push
    // button holding a probe, and a scrollbar whose thumb stands mid-track.
    // The two draw every pixel of their area, as buffered widgets must.
    void Build(int zoom) {
        container_ = MakeContainer({20, 20, 240 * zoom / 100, 220 * zoom / 100}, zoom);
        container_->SetFillBackground(true);
        container_->GetRoot()->SetBackgroundColor(0xFFFFFF);
        Widget* group = Add(container_->GetRoot(), new Widget, {10, 12, 200, 190});
        auto* button = Add(group, new ButtonWidget, {6, 8, 110, 26});
        button->SetFont(-1, 13, false, 4, kAlignCenter, 0);
        EXPECT_EQ(button->SetText(u"Buffered"), 0);
        ScrollbarWidget* scrollbar = nullptr;
        ASSERT_EQ(CreateScrollbarWidget(scrollbar, false), 0);
        Add(group, scrollbar, {150, 4, 16, 170});
        scrollbar->SetLimits(0, 300, 100);
        scrollbar->SetValue(120, kScrollReasonProgram, false, false);
        probe_ = Add(button, new PainterProbe, {2, 2, 4, 4});
        buffered_ = {button, scrollbar};
    }
    void SetBuffered() {
        for (Widget* widget : buffered_) widget->SetBuffered(true);
    }
    // The container's pixels after its view painted the area.
    std::vector<std::uint32_t> Paint(const PlatformRect& area) {
        container_->GetViewWindow()->Invalidate(area.x, area.y, area.width, area.height);
        test::DeviceWindows::Drain();
        host::Surface screen = Covering();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) pixels.push_back(screen.GetPixel(x, y));
        return pixels;
    }
    std::vector<std::uint32_t> PaintAll() { return Paint({0, 0, 1000, 1000}); }
    // Overwrites an area of the container's screen pixels, so that a
    // repaint of it has to draw every pixel again.
    void Scribble(const PlatformRect& area = {0, 0, 1000, 1000}) {
        host::Surface screen = Covering();
        for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, screen.height); ++y)
            for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, screen.width); ++x)
                screen.SetPixel(x, y, 0xFF00FF);
    }

    WidgetContainer* container_ = nullptr;
    PainterProbe* probe_ = nullptr;
    std::vector<Widget*> buffered_;
};

// At zoom 100: at other zooms the standard look leaves rows of rounding
// between its parts, where a direct paint shows what lies below and the
// bitmap its own unpainted pixels.
TEST_F(BufferedPaintTest, TheScreenShowsWhatADirectPaintShows) {
    Build(100);
    std::vector<std::uint32_t> direct = PaintAll();
    Painter* screen_painter = probe_->painter;
    ASSERT_NE(screen_painter, nullptr);
    // The picture holds the button's face, the white page and the track.
    std::vector<std::uint32_t> colours = direct;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 3);

    SetBuffered();
    Scribble();
    EXPECT_EQ(Differing(PaintAll(), direct), 0);
    EXPECT_NE(probe_->painter, screen_painter);
    EXPECT_NE(probe_->painter, nullptr);
}

// A part at an odd document position at zoom 150 lands on the pixels the
// direct paint gives it: the button's label and face.
TEST_F(BufferedPaintTest, AtAZoomThePartLandsOnTheSamePixels) {
    Build(150);
    std::vector<std::uint32_t> direct = PaintAll();
    SetBuffered();
    PlatformRect part{31, 31, 141, 40};
    Scribble(part);
    EXPECT_EQ(Differing(Paint(part), direct), 0);
}

TEST_F(BufferedPaintTest, APartRepaintedOffScreenLandsInItsPlace) {
    Build(100);
    std::vector<std::uint32_t> direct = PaintAll();
    SetBuffered();
    // The lower half of the scrollbar, the right end of the button and
    // both with the page between them.
    for (const PlatformRect& part :
         {PlatformRect{165, 100, 10, 60}, PlatformRect{60, 22, 80, 30}, PlatformRect{30, 25, 180, 150}}) {
        (void)PaintAll();
        Scribble(part);
        EXPECT_EQ(Differing(Paint(part), direct), 0);
    }
}

TEST_F(BufferedPaintTest, WithoutABitmapTheWidgetPaintsDirectly) {
    Build(100);
    std::vector<std::uint32_t> direct = PaintAll();
    Painter* screen_painter = probe_->painter;
    SetBuffered();
    NoBitmapFactory refusing;
    PlatformFactory* factory = GlobalPlatformFactory;
    GlobalPlatformFactory = &refusing;
    Scribble();
    std::vector<std::uint32_t> painted = PaintAll();
    GlobalPlatformFactory = factory;
    EXPECT_EQ(Differing(painted, direct), 0);
    EXPECT_EQ(probe_->painter, screen_painter);
}

}  // namespace
}  // namespace velka
