// Images and bitmaps drawn through the drawing device: a GIF with a
// transparent index, a bitmap with alpha and one-pixel backgrounds, same
// size, scaled, partly decoded and tiled, on the host painter (which draws
// plain and transparent bitmaps itself) and on a painter that draws only
// plain bitmaps (everything else goes through the software composition),
// at zoom 100 and 150.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/memory/memory_hooks.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "images/image_test_support.h"
#include "platform/graphics/painter.h"
#include "platform/platform_factory.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka::test {
namespace {

// A painter that draws only plain bitmaps, as a simple device would.
class PlainOnlyPainter final : public Painter {
public:
    explicit PlainOnlyPainter(host::DeviceContext* context) : Painter(context) {}
    int SupportsBitmapMode(int mode) override { return mode == kBitmapModeOpaque ? 1 : 0; }
};

// A painter that tiles by itself and records how it was asked to.
class TilingPainter final : public Painter {
public:
    struct Call {
        PlatformBitmap* bitmap;
        PlatformPoint phase;
        PlatformRect destination;
        int scale;
    };
    explicit TilingPainter(host::DeviceContext* context) : Painter(context) {}
    int SupportsBitmapMode(int mode) override { return mode == kBitmapModeTiled ? 1 : Painter::SupportsBitmapMode(mode); }
    void DrawBitmapTiled(PlatformBitmap* bitmap, PlatformPoint phase, const PlatformRect& destination,
                         int scale) override {
        calls.push_back({bitmap, phase, destination, scale});
    }
    std::vector<Call> calls;
};

// A painter whose copies of the surface fail, as when memory runs out.
class NoCopyPainter final : public Painter {
public:
    explicit NoCopyPainter(host::DeviceContext* context) : Painter(context) {}
    PlatformBitmap* CopyToBitmap(const PlatformRect&) override { return nullptr; }
};

// Draws with a painter of that kind over the view's surface while the
// drawing runs.
template <typename Kind>
void WithPainter(DrawingDevice* device, Kind& painter, const std::function<void()>& draw) {
    Painter* view_painter = device->ExchangePainter(&painter);
    draw();
    device->ExchangePainter(view_painter);
}

std::vector<std::uint32_t> Copy(const host::Surface& surface) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) pixels.push_back(surface.GetPixel(x, y));
    return pixels;
}

class ImageDrawingTest : public PaintedDeviceTest {
protected:
    void SetUp() override {
        PaintedDeviceTest::SetUp();
        GlobalMessageQueuePort = &queue_;
        GlobalDispatcher = new MessageDispatcher();
        CreateImageManager();
        manager_ = GlobalImageManager;
        manager_->SetCacheSize(1 << 30, ImageTrimMode::kNotLockedNorShown);
    }
    void TearDown() override {
        for (Image& image : images_) image.RemoveVisibleUser(&user_);
        images_.clear();
        DeleteImageManager();
        sources_.clear();
        delete GlobalDispatcher;
        GlobalDispatcher = nullptr;
        GlobalMessageQueuePort = nullptr;
        PaintedDeviceTest::TearDown();
    }

    // The GIF fixture decoded, or only its first `bytes` bytes.
    Image& Gif(const std::string& name, std::size_t bytes = 0) {
        std::vector<std::uint8_t> data = ReadGifFixture(name);
        sources_.push_back(std::make_unique<StoredData>());
        StoredData& source = *sources_.back();
        source.Arrive(data.data(), bytes ? bytes : data.size());
        if (!bytes) source.Finish();
        images_.push_back(manager_->GetImage(&source));
        Image& image = images_.back();
        EXPECT_EQ(image.AddVisibleUser(&user_), 0);
        if (bytes) image.FeedData(&source);
        queue_.Pump();
        return image;
    }

    // A bitmap made by the platform factory from 32-bit pixels.
    static PlatformBitmap* MakeBitmap(int width, int height, int transparent, int alpha,
                                      const std::vector<std::uint32_t>& pixels) {
        PlatformBitmap* bitmap = nullptr;
        EXPECT_EQ(GlobalPlatformFactory->CreateBitmap(bitmap, width, height, transparent, alpha, 0, 0, 0), 0);
        for (int y = 0; y < height; ++y) EXPECT_EQ(bitmap->WriteRow(pixels.data() + y * width, y), 0);
        return bitmap;
    }

    Image& FromBitmap(PlatformBitmap* bitmap) {
        images_.push_back(manager_->CreateImageFromBitmap(bitmap));
        return images_.back();
    }

    // 24 x 16: magenta above green, fading in from the left.
    Image& AlphaImage() {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                pixels.push_back(static_cast<std::uint32_t>(x * 255 / 23) << 24 | (y < 8 ? 0xC828A0U : 0x14A03CU));
        return FromBitmap(MakeBitmap(24, 16, 0, 1, pixels));
    }

    Image& Pixel(std::uint32_t pixel) { return FromBitmap(MakeBitmap(1, 1, 0, 1, {pixel})); }

    // Checks in two colours under everything, so that what shows through
    // is seen.
    static void Ground(DrawingDevice* device, int width, int height) {
        for (int y = 0; y < height; y += 8)
            for (int x = 0; x < width; x += 8)
                device->FillRectWithColor(x, y, 8, 8, ((x + y) / 8) % 2 ? 0xFFE0B0 : 0xDDDDDD);
    }

    PumpedMessageQueue queue_;
    ImageManager* manager_ = nullptr;
    CountingUser user_;
    std::vector<std::unique_ptr<StoredData>> sources_;
    // Images stay where they are while more are added.
    std::deque<Image> images_;
};

TEST_F(ImageDrawingTest, ImagesAndBackgroundsOnBothPainters) {
    MakeDevice(390, 204);
    Image& badge = Gif("badge");
    Image& partial = Gif("badge", ReadGifFixture("badge").size() - 12);
    Image& faded = AlphaImage();
    Image& clear_pixel = Pixel(0x000000FF);
    Image& half_pixel = Pixel(0x80FF0000);
    Image& solid_pixel = Pixel(0xFF00A000);
    ASSERT_TRUE(badge.IsLoaded());
    ASSERT_FALSE(partial.IsLoaded());
    ASSERT_GT(partial.GetDecodedLineCount(), 0);
    ASSERT_LT(partial.GetDecodedLineCount(), 12);

    auto scene = [&](DrawingDevice* device) {
        Ground(device, 390, 204);
        const PlatformRect whole_badge{0, 0, 16, 12};
        const PlatformRect whole_faded{0, 0, 24, 16};
        // Same size, three times, half size; the same for the faded one.
        EXPECT_EQ(device->DrawImage(badge, whole_badge, {6, 6, 16, 12}, &user_), 0);
        EXPECT_EQ(device->DrawImage(badge, whole_badge, {28, 6, 48, 36}, &user_), 0);
        EXPECT_EQ(device->DrawImage(badge, whole_badge, {80, 6, 8, 6}, &user_), 0);
        EXPECT_EQ(device->DrawImage(faded, whole_faded, {94, 6, 24, 16}, &user_), 0);
        EXPECT_EQ(device->DrawImage(faded, whole_faded, {124, 6, 48, 32}, &user_), 0);
        EXPECT_EQ(device->DrawImage(faded, whole_faded, {178, 6, 12, 8}, &user_), 0);
        // The right half of the badge alone, and its bitmap blitted to the
        // screen unscaled at any zoom.
        EXPECT_EQ(device->DrawImage(badge, {8, 0, 8, 12}, {196, 6, 8, 12}, &user_), 0);
        PlatformBitmap* bitmap = badge.GetBitmap(&user_);
        ASSERT_NE(bitmap, nullptr);
        PlatformPoint at = device->DocumentToScreen(210, 6);
        EXPECT_EQ(device->BlitBitmap(bitmap, whole_badge, {at.x, at.y, 16, 12}), 0);
        badge.ReleaseBitmap();
        // A source rectangle reaching out of the bitmap draws its inside.
        EXPECT_EQ(device->DrawImage(faded, {12, 8, 40, 40}, {232, 6, 40, 40}, &user_), 0);

        // Tiles with their phase from offsets, and at background scale 200.
        EXPECT_EQ(device->DrawBackgroundImage(badge, {6, 48, 80, 40}, {-3, 5}, &user_, 100), 0);
        EXPECT_EQ(device->DrawBackgroundImage(faded, {92, 48, 80, 40}, {7, -4}, &user_, 100), 0);
        EXPECT_EQ(device->DrawBackgroundImage(badge, {178, 48, 76, 40}, {0, 0}, &user_, 200), 0);

        // One-pixel backgrounds of alpha 0, 128 and 255; a partly decoded
        // image three times its size; background scale 0 draws nothing.
        EXPECT_EQ(device->DrawBackgroundImage(clear_pixel, {6, 94, 40, 24}, {}, &user_, 100), 0);
        EXPECT_EQ(device->DrawBackgroundImage(half_pixel, {52, 94, 40, 24}, {}, &user_, 100), 0);
        EXPECT_EQ(device->DrawBackgroundImage(solid_pixel, {98, 94, 40, 24}, {}, &user_, 100), 0);
        EXPECT_EQ(device->DrawImage(partial, whole_badge, {150, 94, 48, 36}, &user_), 0);
        EXPECT_EQ(device->DrawBackgroundImage(badge, {204, 94, 40, 24}, {}, &user_, 0), 0);
    };

    struct Case {
        int zoom;
        bool plain_only;
        const char* golden;
    };
    std::vector<std::uint32_t> host_100;
    for (const Case& c : {Case{100, false, "images_host_100"}, Case{100, true, "images_software_100"},
                          Case{150, false, "images_host_150"}, Case{150, true, "images_software_150"}}) {
        device_->SetZoom(c.zoom, true);
        host::Surface surface = Paint([&](DrawingDevice* device) {
            if (!c.plain_only) return scene(device);
            PlainOnlyPainter painter(device->GetPainter()->GetDeviceContext());
            WithPainter(device, painter, [&] { scene(device); });
        });
        EXPECT_TRUE(MatchesGolden(surface, "render", c.golden)) << c.golden;
        if (c.zoom != 100) continue;
        if (!c.plain_only) {
            host_100 = Copy(surface);
            continue;
        }
        // The software composition draws what the painter draws.
        EXPECT_EQ(Copy(surface), host_100);
    }
}

TEST_F(ImageDrawingTest, TilePhasesWrapIntoTheTile) {
    MakeDevice(60, 20);
    // Ten columns that tell their number in the green channel.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) pixels.push_back(0xFF000000U | static_cast<std::uint32_t>(x * 4) << 8);
    Image& columns = FromBitmap(MakeBitmap(10, 2, 0, 0, pixels));
    struct Case {
        int offset;
        int phase;
    };
    for (const Case& c : {Case{-3, 7}, Case{23, 3}, Case{0, 0}, Case{-10, 0}, Case{-25, 5}}) {
        host::Surface surface = Paint([&](DrawingDevice* device) {
            EXPECT_EQ(device->DrawBackgroundImage(columns, {5, 0, 50, 20}, {c.offset, 0}, &user_, 100), 0);
        });
        for (int x = 5; x < 55; ++x) {
            // Greens of up to 60 in steps of 4 survive a 16-bit screen.
            const std::uint32_t green = static_cast<std::uint32_t>((x - 5 + c.phase) % 10 * 4) << 8;
            ASSERT_EQ(surface.GetPixel(x, 3), green) << "offset " << c.offset << " at " << x;
        }
        EXPECT_EQ(surface.GetPixel(4, 3), 0xFFFFFFU) << "nothing left of the rectangle";
        EXPECT_EQ(surface.GetPixel(55, 3), 0xFFFFFFU) << "nothing right of it";
    }

    // A painter that tiles gets the image's own bitmap, the phase, the
    // screen rectangle and the scale with the zoom.
    device_->SetZoom(150, true);
    Paint([&](DrawingDevice* device) {
        TilingPainter painter(device->GetPainter()->GetDeviceContext());
        WithPainter(device, painter, [&] {
            EXPECT_EQ(device->DrawBackgroundImage(columns, {4, 2, 20, 10}, {-3, 23}, &user_, 100), 0);
        });
        ASSERT_EQ(painter.calls.size(), 1U);
        EXPECT_EQ(painter.calls[0].bitmap, columns.GetBitmap(&user_));
        columns.ReleaseBitmap();
        EXPECT_EQ(painter.calls[0].phase, (PlatformPoint{7, 1}));
        EXPECT_EQ(painter.calls[0].destination, (PlatformRect{6, 3, 30, 15}));
        EXPECT_EQ(painter.calls[0].scale, 150);
    });
}

TEST_F(ImageDrawingTest, PaintersChooseTheirWay) {
    MakeDevice(60, 20);
    PlatformBitmap* faded = MakeBitmap(2, 1, 0, 1, {0x80FF0000, 0x00000000});
    Image& image = FromBitmap(faded);
    // The host painter draws transparent colours but not alpha: the
    // composition blends half red over white.
    host::Surface surface = Paint([&](DrawingDevice* device) {
        EXPECT_EQ(device->DrawImage(image, {0, 0, 2, 1}, {0, 0, 2, 1}, &user_), 0);
    });
    EXPECT_EQ(surface.GetPixel(0, 0), 0xFF7F7FU);
    EXPECT_EQ(surface.GetPixel(1, 0), 0xFFFFFFU);

    // A printer-like painter, which draws no kind of bitmap by itself, is
    // still given the bitmap plainly.
    surface = Paint([&](DrawingDevice* device) {
        device->GetPainter()->GetDeviceContext()->SetTechnology(host::kTechnologyRasterPrinter);
        EXPECT_EQ(device->DrawImage(image, {0, 0, 2, 1}, {0, 0, 2, 1}, &user_), 0);
        device->GetPainter()->GetDeviceContext()->SetTechnology(host::kTechnologyRasterDisplay);
    });
    EXPECT_EQ(surface.GetPixel(0, 0), 0xFF0000U);

    // When the composition cannot copy the surface, the failure is told to
    // the memory manager and answered, and the rest of the page paints.
    static int reported = 0;
    reported = 0;
    MemoryHooks& hooks = GetMemoryHooks();
    auto saved = hooks.set_out_of_memory_flags;
    hooks.set_out_of_memory_flags = [](int hard) { reported += hard; };
    surface = Paint([&](DrawingDevice* device) {
        NoCopyPainter painter(device->GetPainter()->GetDeviceContext());
        WithPainter(device, painter, [&] {
            EXPECT_EQ(device->DrawImage(image, {0, 0, 2, 1}, {0, 0, 2, 1}, &user_), -2);
            device->FillRectWithColor(10, 0, 5, 5, 0x0000FF);
        });
    });
    hooks.set_out_of_memory_flags = saved;
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(surface.GetPixel(0, 0), 0xFFFFFFU);
    EXPECT_EQ(surface.GetPixel(12, 2), 0xFF0000U);
}

TEST_F(ImageDrawingTest, HostileGeometryDrawsInsideTheView) {
    MakeDevice(50, 40);
    Image& badge = Gif("badge");
    Image& faded = AlphaImage();
    std::vector<std::uint32_t> tall(65535, 0x80000000);
    Image& long_thin = FromBitmap(MakeBitmap(1, 65535, 0, 1, tall));
    host::Surface surface = Paint([&](DrawingDevice* device) {
        for (Image* image : {&badge, &faded, &long_thin}) {
            const int w = image->Width();
            const int h = image->Height();
            EXPECT_EQ(device->DrawImage(*image, {0, 0, w, h}, {-30000, -30000, 60000, 60000}, &user_), 0);
            EXPECT_EQ(device->DrawImage(*image, {-5, -5, w + 10, h + 10}, {-7, -9, 30, 30}, &user_), 0);
            EXPECT_EQ(device->DrawImage(*image, {w, h, 5, 5}, {0, 0, 5, 5}, &user_), 0);
            EXPECT_EQ(device->DrawImage(*image, {0, 0, w, h}, {10, 10, 0, 5}, &user_), 0);
            EXPECT_EQ(device->DrawBackgroundImage(*image, {-15000, 0, 30000, 40}, {-3, 5}, &user_, 100), 0);
            EXPECT_EQ(device->DrawBackgroundImage(*image, {0, 0, 50, 40}, {-7, 1}, &user_, 0), 0);
            EXPECT_EQ(device->DrawBackgroundImage(*image, {0, 0, 50, 40}, {1 << 30, -(1 << 30)}, &user_, 3), 0);
        }
    });
    EXPECT_EQ(surface.width, 50);
}

}  // namespace
}  // namespace velka::test
