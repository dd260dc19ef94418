/*
 * Checks the size, depth, resolution and work area that ScreenInfo reports, and the colours and
 * tables that ColorDepthInfo derives at 16, 4 and 8 bits per pixel. MakeDevice puts a device of
 * another depth in place, so each ColorDepthInfo has to be built after the device it is meant to
 * describe.
 */
#include "graphics_fixture.h"
#include "platform/graphics/color_depth_info.h"
#include "platform/graphics/screen_info.h"
#include "platform/host_platform_factory.h"

namespace velka {
namespace {

using ScreenInfoTest = GraphicsTest;

TEST_F(ScreenInfoTest, TheWorkAreaLeavesOutTheTaskBarAtTheTop) {
    HostPlatformFactory factory;
    ScreenInfo* made = nullptr;
    ASSERT_EQ(factory.CreateScreenInfo(made), 0);
    std::unique_ptr<ScreenInfo> screen(made);
    EXPECT_EQ(screen->GetWidth(), 240);
    EXPECT_EQ(screen->GetHeight(), 320);
    EXPECT_EQ(screen->GetBitsPerPixel(), 16);
    EXPECT_EQ(screen->GetPlanes(), 1);
    PlatformRect area;
    // A last argument of 1 leaves out the task bar: the area starts at row 26 and keeps 320 - 26 =
    // 294 rows. With 0 it is the whole screen.
    EXPECT_EQ(screen->GetWorkArea(area, 5, 5, 1), 240);
    EXPECT_EQ(area, (PlatformRect{0, 26, 240, 294}));
    EXPECT_EQ(screen->GetWorkArea(area, 5, 5, 0), 240);
    EXPECT_EQ(area, (PlatformRect{0, 0, 240, 320}));
    int x = 0;
    int y = 0;
    screen->GetDpi(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    system_.reset();  // no device: no monitor
    // Distinct values go in first, to show that the failing call leaves the caller's rectangle as
    // it was.
    area = {1, 2, 3, 4};
    EXPECT_EQ(screen->GetWorkArea(area, 0, 0, 1), 0);
    EXPECT_EQ(area, (PlatformRect{1, 2, 3, 4}));
}

TEST_F(ScreenInfoTest, ShadesOfTheBackgroundOnADirectColourScreen) {
    ColorDepthInfo info(0xFFFFFF, 0xFF0000, 0x800080);
    EXPECT_EQ(info.Depth(), 16);
    EXPECT_EQ(info.DarkShade(), 0x027F7F7Fu);
    EXPECT_EQ(info.LightShade(), 0x02FFFFFFu);
    EXPECT_EQ(info.Background(), 0x02FFFFFFu);
    EXPECT_EQ(info.Link(), 0x02FF0000u);
    EXPECT_TRUE(info.BlueTable().empty());
    EXPECT_FALSE(info.HasPaletteBuffer());
    EXPECT_EQ(info.SelectPalette(nullptr), 0);
    ColorDepthInfo coloured(host::MakeColorRef(100, 21, 0), 0, 0);
    // The dark shade halves each channel: 100 gives 50 (0x32) and 21 gives 10 (0x0A). The light
    // shade adds 128 to those halves, giving 178, 138 and 128.
    EXPECT_EQ(coloured.DarkShade(), 0x02000A32u);
    EXPECT_EQ(coloured.LightShade(), 0x02808AB2u);
}

TEST_F(ScreenInfoTest, OnAFourBitGreyScreenEveryPaletteEntryIsAGreyLevel) {
    MakeDevice(4);
    ColorDepthInfo info(0xFFFFFF, 0, 0);
    EXPECT_EQ(info.Depth(), 4);
    ASSERT_EQ(info.GreyLevels().size(), 16u);
    EXPECT_EQ(info.RedTable().size(), 16u);
    EXPECT_EQ(info.DarkShade(), 0x027F7F7Fu);
    MakeDevice(8);
    ColorDepthInfo palette_screen(0xFFFFFF, 0, 0);
    EXPECT_TRUE(palette_screen.HasPaletteBuffer());
    EXPECT_EQ(palette_screen.BlueTable().size(), 256u);
    EXPECT_EQ(palette_screen.DarkShade(), 0u);  // no shades on a palette screen
}

}  // namespace
}  // namespace velka
