/*
 * Tests bitmaps held in memory or on the device, from the choice of pixel format to writing,
 * reading, tiling, painting and drawing them. The format follows from the screen depth, the size
 * and the requested transparency, alpha and indexed bits, and it decides what a bitmap can do:
 * direct pixel memory and clearing to transparent depend on it. Pixels go in through row writes or
 * a painter and are checked by reading rows back, or by drawing on the canvas and comparing it
 * with a stored image.
 */
#include <memory>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/screen_info.h"
#include "platform/host_platform_factory.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

using DibBitmapTest = GraphicsTest;

TEST_F(DibBitmapTest, TheFormatFollowsAlphaIndexedBitsAndSize) {
    // The first six fields are the input; section, bits and stride are the expected format.
    struct Case {
        int screen_bits;
        int width;
        int height;
        int transparent;
        int alpha;
        int indexed_bits;
        bool section;
        int bits;
        int stride;
    };
    // Strides round up to 4 bytes: 10 pixels of 4 bits take 5 bytes and get 8, 1025 pixels of 24
    // bits take 3075 and get 3076. Indexed bits round up to 1, 4 or 8. An opaque 1000 x 1000
    // bitmap stays on the device at 16 and 24 bits; at 1025 x 1024 it becomes a 24-bit section on
    // 24-bit and 32-bit screens, while a 16-bit screen still keeps it on the device.
    const Case cases[] = {
        {16, 10, 10, 0, 1, 0, true, 32, 40},
        {16, 10, 10, 1, 0, 0, true, 32, 40},
        {16, 10, 10, 0, 0, 1, true, 1, 4},
        {16, 10, 10, 0, 0, 3, true, 4, 8},
        {16, 10, 10, 0, 0, 6, true, 8, 12},
        {16, 10, 10, 1, 0, 8, true, 8, 12},
        {16, 1000, 1000, 0, 0, 0, false, 16, 2000},
        {16, 1025, 1024, 0, 0, 0, false, 16, 2052},
        {24, 1000, 1000, 0, 0, 0, false, 24, 3000},
        {24, 1025, 1024, 0, 0, 0, true, 24, 3076},
        {32, 1025, 1024, 0, 0, 0, true, 24, 3076},
        {32, 7, 3, 0, 0, 0, false, 32, 28},
    };
    for (const Case& c : cases) {
        // ChooseFormat takes no screen depth, so a device of the wanted depth has to be current
        // before the call.
        MakeDevice(c.screen_bits);
        SCOPED_TRACE(::testing::Message() << c.screen_bits << " " << c.width << "x" << c.height << " " << c.indexed_bits);
        BitmapFormat format = DibBitmap::ChooseFormat(c.width, c.height, c.transparent, c.alpha, c.indexed_bits);
        EXPECT_EQ(format.is_section, c.section);
        EXPECT_EQ(format.is_device_bitmap, !c.section);
        EXPECT_EQ(format.bits_per_pixel, c.bits);
        EXPECT_EQ(format.stride, c.stride);
        ScreenInfo screen;
        // The size is checked against the same stride, so an estimate made before creation agrees
        // with the format that would be chosen.
        EXPECT_EQ(screen.GetBitmapMemorySize(c.width, c.height, c.transparent, c.alpha, c.indexed_bits),
                  static_cast<std::int64_t>(c.height) * c.stride);
    }
}

TEST_F(DibBitmapTest, TransparentPixelsBecomeBlackAndSetTheirMaskBits) {
    DibBitmap bitmap(4, 2, 1, 0, 0, 0);
    ASSERT_EQ(bitmap.GetInitStatus(), 0);
    EXPECT_EQ(bitmap.HasMask(), 1);
    EXPECT_FALSE(bitmap.HasTransparentIndex());  // nothing transparent written yet
    // Pixels 1 and 3 have zero alpha but a colour; reading back 0 shows that the colour was
    // cleared too.
    const std::uint32_t row[4] = {kOpaque | 0x112233, 0x00445566, kOpaque | 0x778899, 0x00AABBCC};
    ASSERT_EQ(bitmap.WriteRow(row, 1), 0);
    EXPECT_TRUE(bitmap.HasTransparentIndex());
    EXPECT_FALSE(bitmap.HasAlpha());  // a mask stands for the alpha
    std::uint32_t back[4];
    ASSERT_EQ(bitmap.ReadRow(back, 1), 0);
    EXPECT_EQ(back[0], kOpaque | 0x112233);
    EXPECT_EQ(back[1], 0u);
    EXPECT_EQ(back[3], 0u);
    // With two rows, 0 and 1 are valid and row 2 is the first one refused.
    EXPECT_EQ(bitmap.WriteRow(row, 2), -4);
}

TEST_F(DibBitmapTest, RowsReadBackAsTheyWereWrittenInEveryFormat) {
    const std::uint32_t row[3] = {kOpaque | 0xFF0000, kOpaque | 0x00FF00, kOpaque | 0x0000FF};
    for (int alpha : {0, 1}) {
        DibBitmap bitmap(3, 1, 0, alpha, 0, 0);  // a 16-bit device bitmap, or a 32-bit section
        ASSERT_EQ(bitmap.WriteRow(row, 0), 0);
        std::uint32_t back[3];
        ASSERT_EQ(bitmap.ReadRow(back, 0), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], row[i]) << alpha << " " << i;
        EXPECT_EQ(bitmap.GetPixels() != nullptr, alpha == 1);
        EXPECT_EQ(bitmap.SupportsAccess(kAccessPixelMemory), alpha);
    }
    // The fifth argument makes index 2 the transparent one, and the sixth asks for 4 bits an
    // index.
    DibBitmap indexed(3, 1, 1, 0, 2, 4);
    const std::uint8_t palette[9] = {255, 0, 0, 0, 255, 0, 9, 9, 9};
    EXPECT_EQ(indexed.SetPalette(palette, 3), 1);
    const std::uint8_t indices[3] = {1, 0, 2};
    ASSERT_EQ(indexed.WriteIndexedRow(indices, 0), 0);
    std::uint32_t back[3];
    ASSERT_EQ(indexed.ReadRow(back, 0), 0);
    EXPECT_EQ(back[0], kOpaque | 0x00FF00);
    EXPECT_EQ(back[1], kOpaque | 0xFF0000);
    EXPECT_EQ(back[2], 0u);  // the transparent index is clear
    EXPECT_EQ(indexed.GetPixels()[0], 0x10);  // two 4-bit indices a byte, first in the high half
    EXPECT_TRUE(indexed.HasTransparentIndex());
    EXPECT_EQ(indexed.GetIndexedBits(), 4);
}

TEST_F(DibBitmapTest, TiledCopiesCoverAtLeast128PixelsOrTheRequestedCount) {
    struct Case {
        int width;
        int x_count;
        int expected;
    };
    // Whole copies are laid side by side until 128 pixels or the wanted count is reached,
    // whichever comes first: 10 x 100 stops at 13 copies or 130 pixels, 10 x 5 needs just 50, and
    // 200 is wide enough as it is.
    const Case cases[] = {{10, 100, 130}, {10, 5, 50}, {200, 100, 200}, {10, 1, 10}};
    for (const Case& c : cases) {
        DibBitmap bitmap(c.width, 4, 0, 1, 0, 0);
        PlatformBitmap* tiled = bitmap.GetTiledForRepeat(c.x_count, 1);
        ASSERT_TRUE(tiled);
        EXPECT_EQ(tiled->Width(), c.expected) << c.width << " x " << c.x_count;
        EXPECT_EQ(tiled->Height(), 4);
    }
    // A larger copy replaces a smaller one; a smaller request takes the larger.
    DibBitmap bitmap(10, 10, 0, 1, 0, 0);
    const std::uint32_t row[10] = {kOpaque | 1, kOpaque | 2, kOpaque | 3, kOpaque | 4, kOpaque | 5,
                                   kOpaque | 6, kOpaque | 7, kOpaque | 8, kOpaque | 9, kOpaque | 10};
    for (int y = 0; y < 10; ++y) ASSERT_EQ(bitmap.WriteRow(row, y), 0);
    PlatformBitmap* wide = bitmap.GetTiledForRepeat(5, 1);
    EXPECT_EQ(wide->Width(), 50);
    // The larger copy takes the place of the one in wide, which is not read after this call.
    PlatformBitmap* big = bitmap.GetTiledForRepeat(20, 20);
    EXPECT_EQ(big->Width(), 130);
    EXPECT_EQ(big->Height(), 130);
    EXPECT_EQ(bitmap.GetTiledForRepeat(3, 3), big);
    std::uint32_t back[130];
    // The source rows are alike, so row 127 must match them; column 129 is column 9 of the
    // thirteenth copy and holds the tenth pixel.
    ASSERT_EQ(big->ReadRow(back, 127), 0);
    EXPECT_EQ(back[0], kOpaque | 1);
    EXPECT_EQ(back[129], kOpaque | 10);
}

TEST_F(DibBitmapTest, ClearingToTransparentNeedsThirtyTwoBitMemoryWithoutMask) {
    DibBitmap alpha(4, 4, 0, 1, 0, 0);
    const std::uint32_t row[4] = {kOpaque | 1, kOpaque | 2, kOpaque | 3, kOpaque | 4};
    for (int y = 0; y < 4; ++y) ASSERT_EQ(alpha.WriteRow(row, y), 0);
    EXPECT_FALSE(alpha.HasAlpha());
    // Covers columns 1 and 2 of rows 1 and 2, so column 0 of row 1 has to keep its pixel.
    PlatformRect area{1, 1, 2, 2};
    EXPECT_EQ(alpha.ClearToTransparent(0, &area), 0);
    EXPECT_EQ(alpha.ClearToTransparent(1, &area), 1);
    EXPECT_TRUE(alpha.HasAlpha());
    std::uint32_t back[4];
    ASSERT_EQ(alpha.ReadRow(back, 1), 0);
    EXPECT_EQ(back[0], kOpaque | 1);
    EXPECT_EQ(back[1], 0u);
    DibBitmap masked(4, 4, 1, 0, 0, 0);
    EXPECT_EQ(masked.ClearToTransparent(1, nullptr), 0);
    DibBitmap device(4, 4, 0, 0, 0, 0);
    EXPECT_EQ(device.ClearToTransparent(1, nullptr), 0);
}

// A 6 x 6 picture: a disc of colours in a transparent (or black) square;
// one-bit images show the disc in one colour.
void WriteSample(PlatformBitmap& bitmap, bool indexed) {
    const std::uint8_t palette[] = {0, 0, 0, 230, 30, 30, 30, 150, 30, 40, 40, 230};
    bitmap.SetPalette(palette, 4);
    const char* rows[6] = {"011110", "122221", "123321", "123321", "122221", "011110"};
    for (int y = 0; y < 6; ++y) {
        std::uint8_t indices[6];
        std::uint32_t pixels[6];
        for (int x = 0; x < 6; ++x) {
            indices[x] = static_cast<std::uint8_t>(rows[y][x] - '0');
            // One bit holds the transparent index and one colour.
            if (bitmap.GetIndexedBits() == 1 && indices[x] > 1) indices[x] = 1;
            // An entry takes three bytes: index 2 starts at byte 6 with 30, 150, 30 and gives the
            // pixel 0xFF1E961E.
            const std::uint8_t* rgb = palette + 3 * indices[x];
            pixels[x] = indices[x] == 0 ? 0 : kOpaque | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        }
        ASSERT_EQ(indexed ? bitmap.WriteIndexedRow(indices, y) : bitmap.WriteRow(pixels, y), 0);
    }
}

TEST_F(DibBitmapTest, BlitsOfEachKindLeaveTheDestinationWhereTheImageIsTransparent) {
    MakeCanvas(96, 28);
    Stripe();
    struct Kind {
        int transparent;
        int alpha;
        int indexed_bits;
        bool indexed_rows;
    };
    const Kind kinds[] = {
        {1, 0, 1, true}, {1, 0, 4, true}, {1, 0, 8, true}, {1, 0, 0, false},  // masked
        {0, 0, 0, false},                                                     // opaque device bitmap
        {0, 1, 0, false},                                                     // alpha section (drawn opaque)
    };
    // Images start 16 columns apart, which leaves 4 columns between the 12-wide scaled copies; the
    // sixth ends at column 92 of 96.
    int x = 1;
    for (const Kind& kind : kinds) {
        DibBitmap bitmap(6, 6, kind.transparent, kind.alpha, 0, kind.indexed_bits);
        ASSERT_EQ(bitmap.GetInitStatus(), 0);
        WriteSample(bitmap, kind.indexed_rows);
        bitmap.BlitAt(context_.get(), x, 1);
        bitmap.Blit(context_.get(), {0, 0, 6, 6}, {x, 9, 12, 18});  // scaled to twice the size
        x += 16;
    }
    EXPECT_TRUE(MatchesGolden(canvas_->GetSurface(), "platform", "dib_blits"));
}

TEST_F(DibBitmapTest, PaintingIntoABitmapGoesThroughItsOwnPainter) {
    DibBitmap bitmap(8, 8, 0, 1, 0, 0);
    Painter* painter = bitmap.AcquirePainter();
    ASSERT_TRUE(painter);
    EXPECT_EQ(bitmap.AcquirePainter(), painter);
    painter->SetColor(10, 20, 30, 255);
    painter->FillRect({2, 2, 4, 4});
    bitmap.ReleasePainter();
    std::uint32_t back[8];
    ASSERT_EQ(bitmap.ReadRow(back, 3), 0);
    // Masking the alpha off compares the colour alone: 10, 20, 30 is 0x0A141E. Column 2 is the
    // first one filled, column 1 lies outside.
    EXPECT_EQ(back[2] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(back[1] & 0xFFFFFF, 0u);
}

TEST_F(DibBitmapTest, TheFactoryFallsBackUnlessAskedNotTo) {
    HostPlatformFactory factory;
    PlatformBitmap* bitmap = nullptr;
    ASSERT_EQ(factory.CreateBitmap(bitmap, 20, 10, 1, 0, 3, 8, 0), 0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetBitsPerPixel(), 8);
    delete bitmap;
    // A pointer that is neither null nor valid shows that a failed call sets the result to null;
    // it must not be deleted or followed.
    bitmap = reinterpret_cast<PlatformBitmap*>(1);
    // Far more memory than there is: no bitmap of either kind.
    EXPECT_EQ(factory.CreateBitmap(bitmap, 1 << 20, 1 << 20, 0, 1, 0, 0, 1), -2);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(factory.CreateBitmap(bitmap, 1 << 20, 1 << 20, 0, 1, 0, 0, 0), -2);
    EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
}  // namespace velka
