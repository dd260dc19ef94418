/*
 * Checks drawing at pixel level: fills, lines, ellipses, inversion, clipping, bitmap depths and
 * stretched copies. Each test draws through a device context onto a small framebuffer, asserts a
 * few telling pixels or sizes, and then compares the whole surface with a golden image, which
 * covers the shapes that no single pixel check reaches. Two colour layouts meet here: context
 * calls take and return values of MakeColorRef, whereas surfaces take red in the top byte, so
 * 0xFFDC00 written to a surface reads back through a context as MakeColorRef(255, 220, 0).
 */
#include <gtest/gtest.h>

#include <memory>

#include "golden_image.h"
#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"
#include "platform/host/framebuffer.h"

namespace {

// White and black have the same value in both colour layouts, so they may also be compared with
// pixels read straight from a surface.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = host::MakeColorRef(255, 0, 0);
constexpr std::uint32_t kGreen = host::MakeColorRef(0, 160, 0);
constexpr std::uint32_t kBlue = host::MakeColorRef(0, 0, 255);
constexpr std::uint32_t kYellow = host::MakeColorRef(255, 220, 0);

// A small white canvas and a context drawing on all of it.
struct Canvas {
    Canvas(int width, int height) : screen(width, height), context(screen, {0, 0, width, height}) {}
    // Declared before the context, which is built on it: members are initialised in declaration
    // order and destroyed in reverse.
    host::Framebuffer screen;
    host::DeviceContext context;
};

TEST(Raster, FilledRectanglesCoverLeftToRightAndTopToBottomWithoutTheFarEdges) {
    Canvas canvas(32, 24);
    host::DeviceContext& dc = canvas.context;
    dc.FillRect({2, 3, 12, 9}, kRed);
    EXPECT_EQ(dc.GetPixel(2, 3), kRed);
    EXPECT_EQ(dc.GetPixel(11, 8), kRed);
    EXPECT_EQ(dc.GetPixel(12, 8), kWhite);
    EXPECT_EQ(dc.GetPixel(11, 9), kWhite);
    dc.FillRect({10, 6, 20, 20}, kBlue);  // overlaps the first
    dc.FillRect({22, 2, 22, 20}, kGreen);  // empty: nothing
    dc.FillRect({25, 10, 40, 40}, kGreen);  // runs off the surface
    dc.FillRect({-5, 21, 5, 30}, kYellow);
    EXPECT_EQ(dc.GetPixel(22, 10), kWhite);
    EXPECT_TRUE(MatchesGolden(canvas.screen.GetSurface(), "host", "fill_rects"));
}

TEST(Raster, LinesLeaveOutTheirEndPointAndWidePensDrawRoundEnds) {
    Canvas canvas(40, 32);
    host::DeviceContext& dc = canvas.context;
    dc.SetPen(kBlack, 1);
    // Draws columns 2 to 11; leaving out the end lets joined lines touch without drawing a pixel
    // twice.
    dc.DrawLine({2, 2}, {12, 2});
    EXPECT_EQ(dc.GetPixel(11, 2), kBlack);
    EXPECT_EQ(dc.GetPixel(12, 2), kWhite);
    dc.DrawLine({2, 4}, {2, 14});
    EXPECT_EQ(dc.GetPixel(2, 13), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 14), kWhite);
    dc.DrawLine({4, 4}, {14, 14});
    EXPECT_EQ(dc.GetPixel(13, 13), kBlack);
    EXPECT_EQ(dc.GetPixel(14, 14), kWhite);
    dc.DrawLine({16, 14}, {26, 4});   // rising
    dc.DrawLine({28, 2}, {37, 14});   // steep
    dc.DrawLine({36, 28}, {36, 28});  // no length: nothing
    EXPECT_EQ(dc.GetPixel(36, 28), kWhite);
    dc.SetPen(kRed, 3);
    dc.DrawLine({4, 20}, {34, 20});
    dc.SetPen(kBlue, 5);
    dc.DrawLine({6, 27}, {30, 24});
    EXPECT_TRUE(MatchesGolden(canvas.screen.GetSurface(), "host", "lines"));
}

TEST(Raster, EllipsesFillWithTheBrushInsideAnOutlineOfThePenWidth) {
    Canvas canvas(48, 24);
    host::DeviceContext& dc = canvas.context;
    dc.SetPen(kBlack, 1);
    // Without a brush the inside keeps what lay there, here the white canvas, and just the outline
    // is drawn.
    dc.SetNullBrush();
    dc.Ellipse({1, 1, 15, 23});
    dc.SetBrush(kYellow);
    dc.Ellipse({16, 2, 30, 16});
    dc.SetPen(kBlue, 3);
    dc.SetBrush(kGreen);
    dc.Ellipse({31, 4, 47, 22});
    EXPECT_EQ(dc.GetPixel(23, 9), kYellow);  // inside
    EXPECT_EQ(dc.GetPixel(16, 2), kWhite);   // the corner stays outside
    EXPECT_TRUE(MatchesGolden(canvas.screen.GetSurface(), "host", "ellipses"));
}

TEST(Raster, InvertFlipsEveryStoredBitTwiceBackToTheStart) {
    Canvas canvas(24, 16);
    host::DeviceContext& dc = canvas.context;
    dc.FillRect({0, 0, 12, 16}, kBlack);
    dc.FillRect({12, 0, 24, 8}, kRed);
    dc.InvertRect({6, 4, 18, 12});
    EXPECT_EQ(dc.GetPixel(6, 4), kWhite);
    EXPECT_EQ(dc.GetPixel(12, 4), host::MakeColorRef(0, 255, 255));
    dc.InvertRect({2, 2, 4, 4});
    dc.InvertRect({2, 2, 4, 4});
    EXPECT_EQ(dc.GetPixel(2, 2), kBlack);
    EXPECT_TRUE(MatchesGolden(canvas.screen.GetSurface(), "host", "invert"));
}

TEST(Raster, EveryDrawingCallStaysInsideTheClipAndAWindowsArea) {
    host::Framebuffer screen(40, 30);
    // A window at 4, 3 of 30 x 22: logical 0, 0 is its corner.
    host::DeviceContext dc(screen, {4, 3, 34, 25});
    dc.FillRect({-10, -10, 100, 100}, kYellow);
    // Clip rectangles are in the context's logical coordinates: 5, 5 here is pixel 9, 8 of the
    // screen.
    EXPECT_TRUE(dc.IntersectClipRect({5, 5, 25, 17}));
    dc.FillRect({0, 0, 30, 8}, kRed);
    dc.SetPen(kBlue, 3);
    dc.DrawLine({0, 20}, {30, 0});
    dc.SetBrush(kGreen);
    dc.SetPen(kBlack, 1);
    dc.Ellipse({15, 9, 35, 25});
    dc.InvertRect({0, 14, 12, 22});
    EXPECT_EQ(dc.GetClipRect().left, 5);
    EXPECT_FALSE(dc.IntersectClipRect({100, 100, 110, 110}));  // apart: everything clipped
    // Must draw nothing; were the empty clip taken for no clip, the whole window would turn black
    // and the image would differ.
    dc.FillRect({0, 0, 30, 22}, kBlack);
    dc.ResetClip();
    // Columns 28 and 29 of rows 20 and 21 survive, which are screen pixels 32, 23 to 33, 24; the
    // pixel checks below look just outside the window.
    dc.FillRect({28, 20, 40, 40}, kBlack);  // cut to the window
    EXPECT_EQ(screen.GetSurface().GetPixel(3, 3), kWhite);
    EXPECT_EQ(screen.GetSurface().GetPixel(34, 25), kWhite);
    EXPECT_TRUE(MatchesGolden(screen.GetSurface(), "host", "clipping"));
}

// A bitmap of each depth with the same picture: four colour bands over a
// grey ramp. Indexed depths get a palette holding those colours.
std::unique_ptr<host::Bitmap> MakeDepthSample(int bits) {
    constexpr int kSize = 12;
    std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kSize, kSize, bits);
    if (!bitmap) return nullptr;
    if (bitmap->Palette()) {
        host::PaletteEntry entries[16];
        // Greys in steps of 17, from 0 to 15 * 17 = 255, serve the ramp; entries 1 to 3 are then
        // overwritten with the band colours, whose bytes stand in the order blue, green, red.
        for (int i = 0; i < 16; ++i) entries[i] = {static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(i * 17),
                                                   static_cast<std::uint8_t>(i * 17), 0};
        entries[1] = {0, 0, 255, 0};    // red
        entries[2] = {0, 160, 0, 0};    // green
        entries[3] = {255, 0, 0, 0};    // blue
        // At one bit just entries 0 and 1 can be addressed, so the pair becomes black and white
        // instead of black and red.
        if (bits == 1) entries[1] = {255, 255, 255, 0};  // black and white
        bitmap->SetPalette(0, entries, 16);
    }
    const std::uint32_t bands[4] = {0xFF0000, 0x00A000, 0x0000FF, 0xFFFFFF};
    host::Surface surface = bitmap->GetSurface();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Scales columns 0 to 11 onto 0 to 255, rounding down: column 5 gives 1275 / 11 = 115.
            // Dividing by kSize - 1 makes the last column pure white.
            std::uint32_t level = static_cast<std::uint32_t>(x * 255 / (kSize - 1));
            std::uint32_t color = y < 6 ? bands[x / 3] : level << 16 | level << 8 | level;
            surface.SetPixel(x, y, color);
        }
    }
    return bitmap;
}

TEST(Raster, BitmapsOfEveryDepthHoldTheirPixelsWithTheRightStride) {
    const int depths[] = {1, 4, 8, 15, 16, 24, 32};
    // Rows are padded to a multiple of four bytes: 12 pixels of 1 bit need 2 bytes and take 4,
    // those of 4 bits need 6 and take 8. 15 bits are stored in two bytes, like 16.
    const int strides[] = {4, 8, 12, 24, 24, 36, 48};
    host::Framebuffer screen(7 * 14, 14);
    host::DeviceContext dc(screen, {0, 0, screen.Width(), screen.Height()});
    for (int i = 0; i < 7; ++i) {
        std::unique_ptr<host::Bitmap> bitmap = MakeDepthSample(depths[i]);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Stride(), strides[i]) << depths[i];
        EXPECT_TRUE(dc.StretchBlt({i * 14 + 1, 1, i * 14 + 13, 13}, bitmap->GetSurface(), {0, 0, 12, 12},
                                  host::kSrcCopy));
    }
    EXPECT_FALSE(host::Bitmap::Create(4, 4, 2));
    EXPECT_FALSE(host::Bitmap::Create(0, 4, 32));
    EXPECT_TRUE(MatchesGolden(screen.GetSurface(), "host", "bitmap_depths"));
}

TEST(Raster, MaskedCopiesKeepTheDestinationWhereTheMaskIsSet) {
    // A red disc on black (the transparent colour) and its mask, copied plain,
    // then with AND and OR onto a striped background, unscaled and stretched.
    std::unique_ptr<host::Bitmap> image = host::Bitmap::Create(8, 8, 32);
    std::unique_ptr<host::Bitmap> mask = host::Bitmap::Create(8, 8, 1, true);
    host::DeviceContext paint_image;
    paint_image.SelectBitmap(image.get());
    paint_image.FillRect({0, 0, 8, 8}, kBlack);
    paint_image.SetPen(kRed, 1);
    paint_image.SetBrush(kRed);
    paint_image.Ellipse({0, 0, 8, 8});
    host::DeviceContext paint_mask;
    paint_mask.SelectBitmap(mask.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mask->GetSurface().SetRaw(x, y, image->GetSurface().GetPixel(x, y) == 0 ? 1 : 0);

    host::Framebuffer screen(44, 20);
    host::DeviceContext dc(screen, {0, 0, 44, 20});
    for (int x = 0; x < 44; x += 4) dc.FillRect({x, 0, x + 2, 20}, kYellow);
    dc.StretchBlt({1, 1, 9, 9}, image->GetSurface(), {0, 0, 8, 8}, host::kSrcCopy);
    // A one-bit source takes its colours from the context: set bits are copied as the background
    // colour, clear bits as the text colour. With white and black the AND keeps the stripes under
    // set bits and blackens the disc, onto which the OR then puts the red. The AND must come
    // first, since red ORed onto white stays white.
    dc.SetBkColor(kWhite);
    dc.SetTextColor(kBlack);
    dc.StretchBlt({11, 1, 19, 9}, mask->GetSurface(), {0, 0, 8, 8}, host::kSrcAnd);
    dc.StretchBlt({11, 1, 19, 9}, image->GetSurface(), {0, 0, 8, 8}, host::kSrcPaint);
    dc.StretchBlt({22, 1, 38, 17}, mask->GetSurface(), {0, 0, 8, 8}, host::kSrcAnd);
    dc.StretchBlt({22, 1, 38, 17}, image->GetSurface(), {0, 0, 8, 8}, host::kSrcPaint);
    EXPECT_EQ(dc.GetPixel(12, 1), kYellow);   // transparent corner: the stripe shows
    // Column 15 is a white gap between stripes; it turns red just because the AND cleared it
    // first.
    EXPECT_EQ(dc.GetPixel(15, 5), kRed);
    EXPECT_TRUE(MatchesGolden(screen.GetSurface(), "host", "masked_copies"));
}

TEST(Raster, StretchedCopiesPickTheNearestSourcePixel) {
    std::unique_ptr<host::Bitmap> checker = host::Bitmap::Create(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker->GetSurface().SetPixel(x, y, (x + y) % 2 ? 0x0000FF : 0xFFDC00);
    host::Framebuffer screen(40, 20);
    host::DeviceContext dc(screen, {0, 0, 40, 20});
    dc.StretchBlt({0, 0, 16, 16}, checker->GetSurface(), {0, 0, 4, 4}, host::kSrcCopy);  // 4 x
    dc.StretchBlt({18, 0, 20, 2}, checker->GetSurface(), {0, 0, 4, 4}, host::kSrcCopy);  // half
    dc.StretchBlt({22, 0, 40, 6}, checker->GetSurface(), {1, 1, 3, 3}, host::kSrcCopy);  // a part, uneven
    // Destination pixel 3 still maps to source column 0 and pixel 4 to column 1, so the blocks are
    // exactly four wide.
    EXPECT_EQ(dc.GetPixel(3, 3), host::MakeColorRef(255, 220, 0));
    EXPECT_EQ(dc.GetPixel(4, 0), kBlue);
    EXPECT_TRUE(MatchesGolden(screen.GetSurface(), "host", "stretched_copies"));
}

}  // namespace
