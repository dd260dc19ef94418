/*
 * Checks how a bitmap lays out its memory and how it converts rows of 32-bit pixels or palette
 * indices on the way in and out. Bitmaps come from Make; the conversion tests write rows and read
 * them back as 32-bit pixels with alpha in the top byte, whatever depth they are stored in. Row
 * writes answer 0 on success but row reads answer 1, and a negative result means failure, so the
 * two kinds of call need different checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "render/bitmap/bitmap.h"

namespace velka {
namespace {

std::unique_ptr<Bitmap> Make(int width, int height, int transparent, int alpha, int index, int depth) {
    return std::unique_ptr<Bitmap>(Bitmap::Create(width, height, transparent, alpha, index, depth));
}

TEST(BitmapTest, DepthStrideAndPaletteFollowTheIndexedDepth) {
    struct Case {
        int width;
        int depth;
        int bits;
        int stride;
        int palette;
    };
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes and take 16, 9
    // pixels of 4 bits need 5 bytes and take 8. Depths 2 and 3 are stored in 4 bits, depth 6 in 8,
    // and depth 0 means 32.
    const Case cases[] = {
        {7, 0, 32, 28, 0},  {7, 3, 4, 4, 16},  {7, 6, 8, 8, 256}, {1, 1, 1, 4, 2},
        {5, 24, 24, 16, 0}, {3, 16, 16, 8, 0}, {9, 2, 4, 8, 16},  {40, 1, 1, 8, 2},
    };
    for (const Case& c : cases) {
        auto bitmap = Make(c.width, 2, 0, 0, 0, c.depth);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetInitStatus(), 0);
        EXPECT_EQ(bitmap->GetBitsPerPixel(), c.bits) << "depth " << c.depth;
        EXPECT_EQ(bitmap->GetRowStride(), c.stride) << "width " << c.width << " depth " << c.depth;
        EXPECT_EQ(bitmap->GetPaletteEntryCount(), c.palette);
        // HasPalette answers the depth that was asked for, not a plain yes: 3 for depth 3, though
        // 4 bits are stored.
        EXPECT_EQ(bitmap->HasPalette(), c.palette ? c.depth : 0);
        EXPECT_EQ(Bitmap::EstimateMemory(c.width, 2, c.depth),
                  2 * c.stride + 4 * c.palette + static_cast<std::int64_t>(sizeof(Bitmap)));
    }
    EXPECT_EQ(Make(0, 5, 0, 0, 0, 0), nullptr);
}

TEST(BitmapTest, AlphaFlagTurnsOnAtTheFirstRowThatIsNotOpaqueAndStays) {
    auto bitmap = Make(2, 3, 1, 1, 0, 0);
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->HasTransparentIndex()) << "a bitmap with alpha never uses a transparent index";
    const std::uint32_t opaque[2] = {0xFF102030, 0xFFFFFFFF};
    // One pixel a single step below opaque is enough, even beside an opaque one.
    const std::uint32_t faint[2] = {0xFF000000, 0xFE000000};
    EXPECT_EQ(bitmap->WriteRow(opaque, 0), 0);
    EXPECT_FALSE(bitmap->HasAlpha());
    EXPECT_EQ(bitmap->WriteRow(faint, 1), 0);
    EXPECT_TRUE(bitmap->HasAlpha());
    EXPECT_EQ(bitmap->WriteRow(opaque, 2), 0);
    EXPECT_TRUE(bitmap->HasAlpha());
    std::uint32_t back[2] = {};
    EXPECT_EQ(bitmap->ReadRow(back, 1), 1);
    EXPECT_EQ(back[1], 0xFE000000u);
}

TEST(BitmapTest, SixteenBitPixelsKeepTheirChannelsThroughWritingAndReading) {
    auto bitmap = Make(1, 1, 0, 0, 0, 16);
    ASSERT_TRUE(bitmap);
    // Each channel fits 5-6-5 bits exactly: 0xF8 is 31 << 3, 0x04 is 1 << 2 and 0x08 is 1 << 3.
    // Getting 0xF8 back rather than 0xFF shows that the dropped low bits return as zeros.
    const std::uint32_t pixel[1] = {0xFFF80408};
    ASSERT_EQ(bitmap->WriteRow(pixel, 0), 0);
    std::uint32_t back[1] = {};
    ASSERT_EQ(bitmap->ReadRow(back, 0), 1);
    EXPECT_EQ(back[0], 0xFFF80408u);
}

TEST(BitmapTest, IndexedRowsGoThroughThePaletteAndTheTransparentIndex) {
    auto bitmap = Make(3, 1, 1, 0, 2, 8);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(bitmap->HasTransparentIndex());
    EXPECT_EQ(bitmap->SupportsAccess(2), 1);
    const std::uint8_t triples[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(bitmap->SetPalette(triples, 3), 1);
    const std::uint8_t indices[3] = {0, 1, 2};
    ASSERT_EQ(bitmap->WriteIndexedRow(indices, 0), 0);
    std::uint32_t back[3] = {};
    ASSERT_EQ(bitmap->ReadRow(back, 0), 1);
    EXPECT_EQ(back[0], 0xFFFF0000u);
    EXPECT_EQ(back[1], 0xFF00FF00u);
    EXPECT_EQ(back[2], 0u) << "the transparent index reads as the clear pixel";
    const std::uint32_t colours[3] = {1, 2, 3};
    EXPECT_EQ(bitmap->WriteRow(colours, 0), 0) << "32-bit rows do nothing to an indexed bitmap";
    ASSERT_EQ(bitmap->ReadRow(back, 0), 1);
    EXPECT_EQ(back[0], 0xFFFF0000u);

    // A 32-bit bitmap written through indices records the transparent index
    // in its alpha flag.
    auto true_colour = Make(2, 1, 1, 0, 1, 0);
    ASSERT_TRUE(true_colour);
    const std::uint8_t two[2] = {0, 1};
    ASSERT_EQ(true_colour->WriteIndexedRow(two, 0), 0);
    EXPECT_TRUE(true_colour->HasAlpha());
    ASSERT_EQ(true_colour->ReadRow(back, 0), 1);
    // No palette was set, and index 0 still reads as opaque black. Index 1, the transparent one,
    // reads as 0, and its alpha of 0 is why the flag is on although Make was not asked for alpha.
    EXPECT_EQ(back[0], 0xFF000000u);
    EXPECT_EQ(back[1], 0u);
}

TEST(BitmapTest, RowsOutsideTheBitmapAreRefused) {
    auto bitmap = Make(2, 2, 0, 0, 0, 0);
    ASSERT_TRUE(bitmap);
    std::uint32_t row[2] = {};
    const std::uint8_t indices[2] = {};
    // With two rows, 2 is the first row past the end.
    EXPECT_LT(bitmap->WriteRow(row, 2), 0);
    EXPECT_LT(bitmap->WriteRow(row, -1), 0);
    EXPECT_LT(bitmap->ReadRow(row, 2), 0);
    EXPECT_LT(bitmap->WriteIndexedRow(indices, 5), 0);
}

}  // namespace
}  // namespace velka
