/*
 * Draws bitmaps into the fixture's canvas and reads the canvas back to check two kinds: one that
 * can keep a device copy of its pixels between draws, and one that holds the icon of a file or
 * folder. The device copy is made by a draw and is state shared between bitmaps: drawing one takes
 * the copy away from another, and writing a row discards the bitmap's own. The tests therefore
 * depend on the order of writes and draws.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/cached_device_bitmap.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/file_icon_bitmap.h"
#include "platform/host/file_system.h"
#include "tests/host/golden_image.h"
#include "tests/host/temporary_folder.h"

namespace velka {
namespace {

class CachedDeviceBitmapTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        MakeCanvas(64, 48);
    }
    // Fills a bitmap with one colour.
    static void Fill(PlatformBitmap& bitmap, std::uint32_t pixel) {
        std::vector<std::uint32_t> row(bitmap.Width(), pixel);
        for (int y = 0; y < bitmap.Height(); ++y) ASSERT_EQ(bitmap.WriteRow(row.data(), y), 0);
    }
};

TEST_F(CachedDeviceBitmapTest, OnlyTheCopyJustDrawnSurvivesAndARowWriteDropsIt) {
    CachedDeviceBitmap first(4, 4, 0, 0, 0, 0);
    CachedDeviceBitmap second(4, 4, 0, 0, 0, 0);
    ASSERT_EQ(first.GetInitStatus(), 0);
    Fill(first, kOpaque | 0xFF0000);
    Fill(second, kOpaque | 0x0000FF);
    first.BlitAt(context_.get(), 0, 0);
    EXPECT_TRUE(first.GetDeviceCopy());
    EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
    second.BlitAt(context_.get(), 4, 0);
    EXPECT_FALSE(first.GetDeviceCopy());
    EXPECT_TRUE(second.GetDeviceCopy());
    // The count is static and covers both bitmaps, so 1 means the second draw released the first
    // bitmap's copy.
    EXPECT_EQ(CachedDeviceBitmap::DeviceCopyCount(), 1);
    EXPECT_EQ(Pixel(5, 1), 0x0000FFu);
    first.BlitAt(context_.get(), 8, 0);  // a new copy for the first again
    EXPECT_TRUE(first.GetDeviceCopy());
    EXPECT_FALSE(second.GetDeviceCopy());
    Fill(first, kOpaque | 0x00FF00);
    EXPECT_FALSE(first.GetDeviceCopy());
    // The second copy went when the first bitmap was drawn again, and the row writes dropped the
    // remaining one.
    EXPECT_EQ(CachedDeviceBitmap::DeviceCopyCount(), 0);
    first.BlitAt(context_.get(), 12, 0);
    EXPECT_EQ(Pixel(13, 1), 0x00FF00u);
}

TEST_F(CachedDeviceBitmapTest, IndexedAndMaskedPixelsReachTheDeviceCopy) {
    CachedDeviceBitmap bitmap(4, 2, 1, 0, 0, 4);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 4);
    // Four pixels of 4 bits fill 2 bytes, padded to a multiple of 4.
    EXPECT_EQ(bitmap.GetRowStride(), 4);
    // Entries are red, green, blue triplets: 1 is red and 2 is blue. Index 0 is the transparent
    // one, so its 9, 9, 9 does not show up in the row read back.
    const std::uint8_t palette[] = {9, 9, 9, 255, 0, 0, 0, 0, 255};
    EXPECT_EQ(bitmap.SetPalette(palette, 3), 1);
    const std::uint8_t indices[4] = {1, 0, 2, 0};
    ASSERT_EQ(bitmap.WriteIndexedRow(indices, 0), 0);
    ASSERT_EQ(bitmap.WriteIndexedRow(indices, 1), 0);
    EXPECT_TRUE(bitmap.HasTransparentIndex());
    std::uint32_t back[4];
    ASSERT_EQ(bitmap.ReadRow(back, 1), 0);
    EXPECT_EQ(back[0], kOpaque | 0xFF0000);
    EXPECT_EQ(back[1], 0u);
    Stripe();
    // At twice the size, source column x lands on canvas columns 2x and 2x + 1, so columns 0, 2
    // and 4 show the indices 1, 0 and 2.
    bitmap.Blit(context_.get(), {0, 0, 4, 2}, {0, 0, 8, 4});
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(2, 0), 0xFFFFFFu);  // transparent over a white stripe
    EXPECT_EQ(Pixel(4, 0), 0x0000FFu);
    EXPECT_EQ(bitmap.GetDeviceCopy()->GetBitsPerPixel(), 4);
}

TEST_F(CachedDeviceBitmapTest, ALargeDirectColourBitmapIsDrawnFromMemoryScaledAndClipped) {
    CachedDeviceBitmap bitmap(2000, 1500, 0, 0, 0, 0);
    ASSERT_EQ(bitmap.GetInitStatus(), 0);
    std::vector<std::uint32_t> row(2000);
    for (int y = 0; y < 1500; ++y) {
        // The colour tells where a pixel came from: red is x and blue is y, both modulo 256.
        for (int x = 0; x < 2000; ++x) row[x] = kOpaque | static_cast<std::uint32_t>((x % 256) << 16 | (y % 256));
        ASSERT_EQ(bitmap.WriteRow(row.data(), y), 0);
    }
    // Half the source's size into a destination of twice that: twice the scale.
    bitmap.Blit(context_.get(), {10, 20, 16, 12}, {8, 8, 32, 24});
    EXPECT_FALSE(bitmap.GetDeviceCopy());
    EXPECT_EQ(Pixel(8, 8), (10u << 16) | 20u);
    EXPECT_EQ(Pixel(9, 9), (10u << 16) | 20u);
    EXPECT_EQ(Pixel(10, 10), (11u << 16) | 21u);
    // The last destination pixel maps to (39 - 8) / 2 = 15 columns and (31 - 8) / 2 = 11 rows past
    // the source origin 10, 20, hence 25 and 31.
    EXPECT_EQ(Pixel(39, 31), (25u << 16) | 31u);
    EXPECT_EQ(Pixel(7, 8), 0xFFFFFFu);  // outside the destination: clipped
    EXPECT_EQ(Pixel(40, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(8, 32), 0xFFFFFFu);
    // The context's clip is as it was before the blit.
    EXPECT_EQ(context_->GetClipRect().right, 64);
}

TEST_F(CachedDeviceBitmapTest, AFileIconIsSixteenBySixteenAtThirtyTwoBitsAndTakesNoRows) {
    std::string root = MakeTemporaryFolder("velka-icons");
    ASSERT_FALSE(root.empty());
    host::SetDeviceRoot(root);
    std::filesystem::create_directory(root + "/Folder");
    std::ofstream(root + "/page.txt") << "text";
    FileIconBitmap missing(u"\\no such file");
    EXPECT_EQ(missing.GetInitStatus(), -1);
    FileIconBitmap page(u"\\page.txt");
    FileIconBitmap folder(u"\\Folder");
    ASSERT_EQ(page.GetInitStatus(), 0);
    ASSERT_EQ(folder.GetInitStatus(), 0);
    EXPECT_EQ(page.Width(), 16);
    EXPECT_EQ(page.Height(), 16);
    EXPECT_EQ(page.GetBitsPerPixel(), 32);
    const std::uint32_t row[16] = {};
    EXPECT_EQ(page.WriteRow(row, 0), -1);
    const std::uint8_t indices[16] = {};
    EXPECT_EQ(page.WriteIndexedRow(indices, 0), -1);
    EXPECT_EQ(page.GetPixels(), nullptr);
    MakeCanvas(52, 18);
    Stripe();
    page.BlitAt(context_.get(), 1, 1);
    folder.BlitAt(context_.get(), 18, 1);
    folder.Blit(context_.get(), {0, 0, 16, 16}, {36, 1, 12, 12});
    // The root is reset before its folder is deleted, so the device is not left pointing at a
    // missing directory.
    host::SetDeviceRoot("");
    std::filesystem::remove_all(root);
    EXPECT_TRUE(MatchesGolden(canvas_->GetSurface(), "platform", "file_icons"));
}

}  // namespace
}  // namespace velka
