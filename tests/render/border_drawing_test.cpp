#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/device/drawing_device.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

using BorderDrawingTest = test::PaintedDeviceTest;

constexpr std::int32_t kBlue = 0xCC6600;  // red 0, green 0x66, blue 0xCC
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The four edges of a box with mitred corners.
void DrawBox(DrawingDevice* device, int x, int y, int width, int height, int border, int style, std::int32_t color) {
    device->DrawBorderEdge(x, y, width, border, style, color, true, true, border, border);
    device->DrawBorderEdge(x, y, height, border, style, color, false, true, border, border);
    device->DrawBorderEdge(x + width - 1, y, height, border, style, color, false, false, border, border);
    device->DrawBorderEdge(x, y + height - 1, width, border, style, color, true, false, border, border);
}

TEST_F(BorderDrawingTest, EachStyleAtThreeWidths) {
    MakeDevice(8 * 46 + 6, 3 * 46 + 6);
    host::Surface surface = Paint([](DrawingDevice* device) {
        int widths[3] = {1, 3, 8};
        for (int row = 0; row < 3; ++row)
            for (int style = kBorderDotted; style <= kBorderOutset; ++style)
                DrawBox(device, 6 + (style - kBorderDotted) * 46, 6 + row * 46, 40, 40, widths[row], style, kBlue);
    });
    EXPECT_TRUE(MatchesGolden(surface, "render", "border_styles"));
}

// The rows of pixels of a horizontal top edge drawn at (0, 0), as colours.
std::vector<std::uint32_t> Column(const host::Surface& surface, int x, int rows) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rows; ++y) pixels.push_back(surface.GetPixel(x, y));
    return pixels;
}

TEST_F(BorderDrawingTest, ShadesMitresAndDoubleLines) {
    MakeDevice(60, 40);
    struct Case {
        const char* name;
        int style;
        int width;
        bool first_side;
        std::int32_t color;
        std::vector<std::uint32_t> lines;  // from the outermost line inwards
    };
    const Case cases[] = {
        {"double 3", kBorderDouble, 3, true, 0, {0, kWhite, 0}},
        {"double 4", kBorderDouble, 4, true, 0, {0, kWhite, kWhite, 0}},
        {"double 5", kBorderDouble, 5, true, 0, {0, 0, kWhite, 0, 0}},
        {"inset black first", kBorderInset, 1, true, 0, {0}},
        {"inset black other", kBorderInset, 1, false, 0, {0x808080}},
        // Greyish (100, 109, 100): dark 50, 54, 50 and light 178, 182, 178.
        {"groove 4 first", kBorderGroove, 4, true, 0x646D64, {0x323632, 0x323632, 0xB2B6B2, 0xB2B6B2}},
        {"groove 4 other", kBorderGroove, 4, false, 0x646D64, {0xB2B6B2, 0xB2B6B2, 0x323632, 0x323632}},
        {"ridge 5 other", kBorderRidge, 5, false, 0x646D64, {0x323632, 0x323632, 0x323632, 0xB2B6B2, 0xB2B6B2}},
    };
    for (const Case& c : cases) {
        int width = c.width;
        host::Surface surface = Paint([&](DrawingDevice* device) {
            // A top edge at row 0, or a bottom edge whose outer line is at
            // row width - 1, so both read from row 0 on.
            int y = c.first_side ? 0 : width - 1;
            device->DrawBorderEdge(0, y, 50, width, c.style, c.color, true, c.first_side, 0, 0);
        });
        std::vector<std::uint32_t> lines = Column(surface, 25, width);
        if (!c.first_side) lines = std::vector<std::uint32_t>(lines.rbegin(), lines.rend());
        std::vector<std::uint32_t> expected;
        for (std::uint32_t color : c.lines) expected.push_back((color & 0xFF) << 16 | (color & 0xFF00) | color >> 16);
        EXPECT_EQ(lines, expected) << c.name;
    }

    // Mitres: with a start neighbour of 3 the lines start 0, 1 and 2 pixels
    // later; with one of 1 they start 0, 1 and 1 later.
    for (int neighbour : {3, 1}) {
        host::Surface surface = Paint([&](DrawingDevice* device) {
            device->DrawBorderEdge(0, 0, 30, 3, kBorderSolid, 0, true, true, neighbour, 0);
        });
        std::vector<int> starts;
        for (int y = 0; y < 3; ++y) {
            int x = 0;
            while (x < 30 && surface.GetPixel(x, y) == kWhite) ++x;
            starts.push_back(x);
        }
        EXPECT_EQ(starts, neighbour == 3 ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 1, 1}));
    }
}

TEST_F(BorderDrawingTest, DottedEdgesEndOnADashAndInvertingTwiceRestores) {
    MakeDevice(60, 20);
    // Width 1: dashes of 1, gaps of 2; length 10 keeps its gaps.
    host::Surface dotted = Paint([](DrawingDevice* device) {
        device->DrawBorderEdge(0, 0, 10, 1, kBorderDotted, 0, true, true, 0, 0);
    });
    std::vector<int> dots;
    for (int x = 0; x < 12; ++x)
        if (dotted.GetPixel(x, 0) != kWhite) dots.push_back(x);
    EXPECT_EQ(dots, (std::vector<int>{0, 3, 6, 9}));

    // A dashed edge of width 2 and length 22: dashes of 6, gaps adjusted so
    // that the edge ends on a dash.
    host::Surface dashed = Paint([](DrawingDevice* device) {
        device->DrawBorderEdge(0, 0, 22, 2, kBorderDashed, 0, true, true, 0, 0);
    });
    EXPECT_NE(dashed.GetPixel(21, 0), kWhite) << "the last dash runs into the corner";
    EXPECT_NE(dashed.GetPixel(0, 1), kWhite);

    host::Surface twice = Paint([](DrawingDevice* device) {
        device->FillRectWithColor(0, 0, 60, 20, 0x3366CC);
        for (int i = 0; i < 2; ++i) device->DrawBorderEdge(0, 0, 40, 4, kBorderRidge, kInvertColor, true, true, 4, 4);
        device->DrawBorderEdge(0, 10, 40, 4, kBorderSolid, kNoColor, true, true, 0, 0);
    });
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) changed += twice.GetPixel(x, y) != 0xCC6633;
    EXPECT_EQ(changed, 0);
}

TEST(DeriveShadesTest, GreyishColoursHalveOthersGoAQuarterLessFar) {
    std::uint32_t dark = 0;
    std::uint32_t light = 0;
    DeriveShades(0x646D64, dark, light);  // (100, 109, 100) is greyish
    EXPECT_EQ(dark, 0x323632u);
    EXPECT_EQ(light, 0xB2B6B2u);
    DeriveShades(0x646E64, dark, light);  // (100, 110, 100) is not
    EXPECT_EQ(dark, 0x4B524Bu);           // 50 + 25, 55 + 27
    EXPECT_EQ(light, 0x8C938Cu);          // 255 - 77 - 38, 255 - 72 - 36
}

}  // namespace
}  // namespace velka
