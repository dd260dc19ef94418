// Blits between bitmaps in memory, through pixel memory and through rows,
// with edge and hostile geometry; the bitmap effect and tiled copies.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "render/bitmap/bitmap.h"
#include "render/bitmap/bitmap_effect.h"
#include "render/bitmap/row_blitters.h"
#include "render/bitmap/software_blits.h"
#include "render/bitmap/tiled_bitmap.h"
#include "render/images/tile_bitmap.h"

namespace velka {
namespace {

using Pixels = std::vector<std::uint32_t>;

// The pixels are 32-bit words, row after row, and must number at least width * height, whatever
// depth the bitmap stores. The tests pass depth 0 where they want 32-bit storage.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const Pixels& pixels, int depth = 0, bool alpha = false) {
    std::unique_ptr<Bitmap> bitmap(Bitmap::Create(width, height, 0, alpha ? 1 : 0, 0, depth));
    EXPECT_TRUE(bitmap);
    for (int y = 0; y < height; ++y) EXPECT_EQ(bitmap->WriteRow(pixels.data() + y * width, y), 0);
    return bitmap;
}

// Reads a bitmap of any tested depth back as 32-bit words, so results of different routes can be
// compared directly. A ReadRow result above 0 also counts as success, hence EXPECT_GE.
Pixels ReadAll(PlatformBitmap* bitmap) {
    Pixels pixels(static_cast<std::size_t>(bitmap->Width()) * bitmap->Height());
    for (int y = 0; y < bitmap->Height(); ++y) EXPECT_GE(bitmap->ReadRow(pixels.data() + y * bitmap->Width(), y), 0);
    return pixels;
}

// Opaque pixels that tell their place.
Pixels Numbered(int width, int height) {
    // The row goes in the green byte and the column plus one in the blue byte, so pixel (0, 0) is
    // 0xFF000001. Places stay distinct while the width is below 256.
    Pixels pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000U | static_cast<std::uint32_t>(y << 8 | (x + 1)));
    return pixels;
}

// Fill for destinations. Its red byte of 0x20 never occurs in the small Numbered bitmaps used
// here, so an untouched pixel can be told from a copied one.
constexpr std::uint32_t kGround = 0xFF204060;

// The three blits write to one destination and the expected pixels carry over from step to step,
// so their order matters.
TEST(SoftwareBlitsTest, SameSizeClipsAtTheDestinationEdges) {
    auto source = MakeBitmap(10, 2, Numbered(10, 2));
    auto destination = MakeBitmap(10, 2, Pixels(20, kGround));
    // Left of 0: the first 5 source pixels of each row are skipped.
    ASSERT_EQ(BlitSameSizeDirect(source.get(), destination.get(), {0, 0, 10, 2}, {-5, 0}, {}), 0);
    // Destination column 0 shows source column 5, whose blue byte is 6; columns 5 to 9 keep the
    // ground.
    Pixels expected(20, kGround);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) expected[y * 10 + x] = 0xFF000000U | static_cast<std::uint32_t>(y << 8 | (x + 6));
    EXPECT_EQ(ReadAll(destination.get()), expected);
    // Below the destination nothing; above it only the rows that reach in.
    ASSERT_EQ(BlitSameSizeDirect(source.get(), destination.get(), {0, 0, 10, 2}, {0, 2}, {}), 0);
    EXPECT_EQ(ReadAll(destination.get()), expected);
    ASSERT_EQ(BlitSameSizeDirect(source.get(), destination.get(), {0, 0, 10, 2}, {0, -1}, {}), 0);
    // Source row 1 lands on destination row 0 and replaces it whole; destination row 1 still holds
    // what the first blit left.
    for (int x = 0; x < 10; ++x) expected[x] = 0xFF000000U | static_cast<std::uint32_t>(1 << 8 | (x + 1));
    EXPECT_EQ(ReadAll(destination.get()), expected);
}

// A destination pixel takes the source pixel under its centre, measured from the unclipped
// rectangle. For 2 to 4 the centres fall at 0.25, 0.75, 1.25 and 1.75, giving a, a, b, b. Clipping
// the first pixel away must leave a, b, b and not restart the scale at a.
TEST(SoftwareBlitsTest, ScaledBlitsMapEveryVisiblePixelFromTheWholeRectangle) {
    const std::uint32_t a = 0xFF0000AA;
    const std::uint32_t b = 0xFF00BB00;
    auto source = MakeBitmap(2, 1, {a, b});
    auto destination = MakeBitmap(4, 1, Pixels(4, kGround));
    ASSERT_EQ(BlitScaledDirect(source.get(), destination.get(), {0, 0, 2, 1}, {0, 0, 4, 1}, {}), 0);
    EXPECT_EQ(ReadAll(destination.get()), (Pixels{a, a, b, b}));
    // Started one pixel left of the bitmap, the row goes on where it was.
    destination = MakeBitmap(4, 1, Pixels(4, kGround));
    ASSERT_EQ(BlitScaledDirect(source.get(), destination.get(), {0, 0, 2, 1}, {-1, 0, 4, 1}, {}), 0);
    EXPECT_EQ(ReadAll(destination.get()), (Pixels{a, b, b, kGround}));
    // Down: every second pixel, the one under each destination pixel's
    // centre.
    auto wide = MakeBitmap(6, 1, Numbered(6, 1));
    destination = MakeBitmap(4, 1, Pixels(4, kGround));
    // Centres fall at source positions 1, 3 and 5, whose blue bytes are 2, 4 and 6. The rectangle
    // is three wide, so the fourth pixel keeps the ground.
    ASSERT_EQ(BlitScaledByRows(wide.get(), destination.get(), {0, 0, 6, 1}, {0, 0, 3, 1}, {}), 0);
    EXPECT_EQ(ReadAll(destination.get()), (Pixels{0xFF000002, 0xFF000004, 0xFF000006, kGround}));
}

// Pixels with alpha 0, 128 or 255 and varied colours.
Pixels Mixed(int count, unsigned seed) {
    // Seeded by the caller, so calls with the same seed in one build return the same pixels and a
    // failure can be repeated.
    std::mt19937 random(seed);
    const std::uint32_t alphas[3] = {0, 0x80, 0xFF};
    Pixels pixels;
    for (int i = 0; i < count; ++i) pixels.push_back(alphas[random() % 3] << 24 | (random() & 0xFFFFFF));
    return pixels;
}

// Runs every geometry at three depths and three modes through pixel memory and through rows, on
// two destinations that start equal. The results are compared with each other and not with fixed
// pixels; the check outside the rectangle then catches writes that both routes would get wrong
// alike.
TEST(SoftwareBlitsTest, BothRoutesAgreeAndStayInsideTheBitmaps) {
    struct Geometry {
        const char* name;
        PlatformRect source;
        PlatformRect destination;
    };
    // The extreme rows make a plain int sum overflow: INT_MAX - 5 plus width 10 does not fit.
    // Clipping has to give status 0 there too, as it does for empty, negative and wholly hidden
    // rectangles.
    const Geometry cases[] = {
        {"inside", {0, 0, 10, 8}, {3, 2, 10, 8}},
        {"left and above", {0, 0, 10, 8}, {-5, -3, 10, 8}},
        {"right and below", {0, 0, 10, 8}, {12, 9, 10, 8}},
        {"wholly right", {0, 0, 10, 8}, {16, 0, 10, 8}},
        {"wholly left", {0, 0, 10, 8}, {-10, 0, 10, 8}},
        {"source beyond the bitmap", {5, 4, 20, 20}, {0, 0, 20, 20}},
        {"source left of the bitmap", {-4, -2, 10, 8}, {1, 1, 10, 8}},
        {"scaled up and clipped", {0, 0, 10, 8}, {-7, -1, 25, 17}},
        {"scaled down", {1, 1, 9, 7}, {2, 2, 5, 3}},
        {"scaled source beyond the bitmap", {6, 0, 10, 8}, {0, 0, 20, 16}},
        {"width 0", {0, 0, 10, 8}, {0, 0, 0, 5}},
        {"negative size", {0, 0, -10, 8}, {0, 0, -10, 8}},
        {"huge", {0, 0, 10, 8}, {-1000000, -1000000, 2000000, 2000000}},
        {"extreme", {INT_MAX - 5, INT_MIN + 1, 10, 8}, {INT_MIN + 1, INT_MAX - 3, 10, 8}},
        {"extreme scaled", {0, 0, 10, 8}, {INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}},
    };
    const Pixels ground = Mixed(16 * 12, 7);
    for (int bits : {16, 24, 32}) {
        for (int mode = 0; mode < 3; ++mode) {
            // Mode 0 is a plain copy, 1 skips transparent pixels and 2 blends by alpha.
            const BlitFlags flags{mode == 1, mode == 2};
            for (const Geometry& g : cases) {
                const bool scaled =
                    g.source.width != g.destination.width || g.source.height != g.destination.height;
                // Plain copies between equal formats read the destination's.
                const int source_depth = RowBlitterSourceBits(scaled, flags.transparent, flags.alpha, bits);
                // The source needs the depth its row function reads, or the direct route refuses
                // it. For a 24-bit destination a plain same-size copy reads 24 bits, but a plain
                // scaled one reads 32.
                auto source = MakeBitmap(10, 8, Mixed(80, 3), source_depth == 32 ? 0 : source_depth, mode == 2);
                auto direct = MakeBitmap(16, 12, ground, bits == 32 ? 0 : bits);
                auto rows = MakeBitmap(16, 12, ground, bits == 32 ? 0 : bits);
                // Read back from the bitmap and not taken from ground, because 16-bit storage
                // drops low colour bits.
                const Pixels before = ReadAll(direct.get());
                int direct_status = 0;
                int rows_status = 0;
                if (scaled) {
                    direct_status = BlitScaledDirect(source.get(), direct.get(), g.source, g.destination, flags);
                    rows_status = BlitScaledByRows(source.get(), rows.get(), g.source, g.destination, flags);
                } else {
                    // The same-size blits take only a position; the extent comes from the source
                    // rectangle.
                    const PlatformPoint at{g.destination.x, g.destination.y};
                    direct_status = BlitSameSizeDirect(source.get(), direct.get(), g.source, at, flags);
                    rows_status = BlitSameSizeByRows(source.get(), rows.get(), g.source, at, flags);
                }
                EXPECT_EQ(direct_status, 0) << g.name << " bits " << bits << " mode " << mode;
                EXPECT_EQ(rows_status, 0) << g.name << " bits " << bits << " mode " << mode;
                const Pixels after = ReadAll(direct.get());
                EXPECT_EQ(after, ReadAll(rows.get())) << g.name << " bits " << bits << " mode " << mode;
                // Nothing changes outside the destination rectangle.
                for (int y = 0; y < 12; ++y) {
                    for (int x = 0; x < 16; ++x) {
                        // The subtraction is done in long long because 15 - (INT_MIN + 1) is 15
                        // more than INT_MAX. With a zero or negative size no pixel is inside, so
                        // the whole bitmap must be unchanged.
                        const bool inside = x >= g.destination.x && y >= g.destination.y &&
                                            x - static_cast<long long>(g.destination.x) < g.destination.width &&
                                            y - static_cast<long long>(g.destination.y) < g.destination.height;
                        if (!inside) {
                            ASSERT_EQ(after[y * 16 + x], before[y * 16 + x]) << g.name << " " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(SoftwareBlitsTest, PixelMemoryNeedsTheDepthTheRowFunctionReads) {
    // 8-bit indices with a transparent index: only rows can read them.
    std::unique_ptr<Bitmap> indexed(Bitmap::Create(4, 1, 1, 0, 1, 8));
    ASSERT_TRUE(indexed);
    // Entries are red, green, blue triples: index 0 is red and index 2 blue. Index 1 is the
    // transparent one, so pixels 1 and 3 must keep the ground.
    const std::uint8_t palette[] = {255, 0, 0, 0, 0, 0, 0, 0, 255};
    indexed->SetPalette(palette, 3);
    const std::uint8_t indices[] = {0, 1, 2, 1};
    ASSERT_EQ(indexed->WriteIndexedRow(indices, 0), 0);
    auto destination = MakeBitmap(4, 1, Pixels(4, kGround));
    const BlitFlags transparent{true, false};
    // The transparent row function reads 32-bit pixels and this memory holds 8-bit ones. The
    // refusal must come before anything is written, since the blit by rows then uses the same
    // destination.
    EXPECT_EQ(BlitSameSizeDirect(indexed.get(), destination.get(), {0, 0, 4, 1}, {0, 0}, transparent), -1);
    EXPECT_EQ(ReadAll(destination.get()), Pixels(4, kGround));
    ASSERT_EQ(BlitSameSizeByRows(indexed.get(), destination.get(), {0, 0, 4, 1}, {0, 0}, transparent), 0);
    EXPECT_EQ(ReadAll(destination.get()), (Pixels{0xFFFF0000, kGround, 0xFF0000FF, kGround}));
    // An 8-bit destination has no same-size function.
    std::unique_ptr<Bitmap> bytes(Bitmap::Create(4, 1, 0, 0, 0, 8));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(BlitSameSizeDirect(destination.get(), bytes.get(), {0, 0, 4, 1}, {0, 0}, {}), -1);
}

TEST(SoftwareBlitsTest, LongThinBitmapsAndHugeRectanglesStayBounded) {
    auto column = MakeBitmap(1, 65535, Pixels(65535, 0x80FF0000), 0, true);
    auto row = MakeBitmap(65535, 1, Pixels(65535, 0x80FF0000), 0, true);
    // Each channel moves 128/256 of the way to the source, rounded down: red 32 + 111 = 143
    // (0x8F), green 64 - 32 = 32 (0x20), blue 96 - 48 = 48 (0x30).
    const BlitFlags alpha{false, true};
    // Half red over the ground; the alpha byte is the source's.
    const std::uint32_t blended = 0x808F2030;
    struct Case {
        const char* name;
        // The lambdas capture the bitmaps and the flags by reference, so these must outlive the
        // table.
        std::function<int(PlatformBitmap*)> blit;
        int first;  // the changed pixels: count of them from `first` on,
        int step;   // `step` apart
        int count;
    };
    // The destination is 40 x 30, so a step of 40 goes down one row. The last case leaves 65535 -
    // 65520 = 15 rows visible in column 39.
    const Case cases[] = {
        {"column stretched along a row",
         [&](PlatformBitmap* d) { return BlitScaledDirect(column.get(), d, {0, 0, 1, 65535}, {0, 0, 30000, 1}, alpha); },
         0, 1, 40},
        {"row stretched down a column",
         [&](PlatformBitmap* d) { return BlitScaledByRows(row.get(), d, {0, 0, 65535, 1}, {0, 1, 1, 30000}, alpha); },
         40, 40, 29},
        {"column mostly above",
         [&](PlatformBitmap* d) { return BlitSameSizeByRows(column.get(), d, {0, 0, 1, 65535}, {39, -65520}, alpha); },
         39, 40, 15},
    };
    for (const Case& c : cases) {
        auto destination = MakeBitmap(40, 30, Pixels(1200, kGround));
        EXPECT_EQ(c.blit(destination.get()), 0) << c.name;
        Pixels expected(1200, kGround);
        for (int i = 0; i < c.count; ++i) expected[c.first + i * c.step] = blended;
        EXPECT_EQ(ReadAll(destination.get()), expected) << c.name;
    }
}

// A platform factory for the bitmaps the effect and the tiling make.
class MadeBitmapsTest : public ::testing::Test {
protected:
    // The global pointer is set in the body, once factory_ exists, and the destructor body clears
    // it before factory_ is destroyed.
    MadeBitmapsTest() : system_(Config()) { GlobalPlatformFactory = &factory_; }
    ~MadeBitmapsTest() override { GlobalPlatformFactory = nullptr; }
    static host::DeviceConfig Config() {
        host::DeviceConfig config;
        config.bits_per_pixel = 32;
        return config;
    }
    // Declared before factory_, so it is constructed first and destroyed last.
    host::WindowSystem system_;
    HostPlatformFactory factory_;
};

TEST_F(MadeBitmapsTest, EffectsBrightenAndFade) {
    // All cases share this bitmap and expect results worked out from these pixels, so an effect
    // must not change its source.
    auto bitmap = MakeBitmap(2, 1, {0xFF102030, 0x80F0F0F0}, 0, true);
    struct Case {
        int flags;
        int amount;
        Pixels expected;
    };
    const Case cases[] = {
        // Red and green up by 4 x 30 / 6 = 20, blue by 30 / 32 = 0, capped.
        {kEffectBrighten, 30, {0xFF243430, 0x80FFFFF0}},
        {kEffectBrighten, 64, {0xFF3A4A32, 0x80FFFFF2}},
        {kEffectHalveAlpha, 0, {0x7F102030, 0x40F0F0F0}},
        {kEffectScaleAlpha, 50, {0x7F102030, 0x40F0F0F0}},
        {kEffectScaleAlpha, 300, {0xFF102030, 0xFFF0F0F0}},
        // Halved first, then scaled.
        {kEffectHalveAlpha | kEffectScaleAlpha, 50, {0x3F102030, 0x20F0F0F0}},
    };
    for (const Case& c : cases) {
        // With an effect flag set, the result is a new bitmap that the caller owns.
        std::unique_ptr<PlatformBitmap> made(ApplyBitmapEffect(bitmap.get(), c.flags, c.amount));
        ASSERT_NE(made.get(), bitmap.get());
        EXPECT_EQ(made->GetBitsPerPixel(), 32);
        EXPECT_EQ(ReadAll(made.get()), c.expected) << c.flags << " " << c.amount;
    }
    // Without flags the argument itself comes back. It must not go into a second unique_ptr, which
    // would delete the bitmap twice.
    EXPECT_EQ(ApplyBitmapEffect(bitmap.get(), 0, 30), bitmap.get());
    EXPECT_EQ(ApplyBitmapEffect(nullptr, 1, 30), nullptr);
}

TEST_F(MadeBitmapsTest, TiledCopiesRepeatTheBitmap) {
    Pixels pixels = Numbered(10, 7);
    pixels[3] = 0;  // a transparent pixel stays transparent
    std::unique_ptr<Bitmap> bitmap(Bitmap::Create(10, 7, 1, 0, 0, 0));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 7; ++y) ASSERT_EQ(bitmap->WriteRow(pixels.data() + y * 10, y), 0);
    std::unique_ptr<PlatformBitmap> tiled(CreateTiledBitmap(bitmap.get(), 70, 70));
    ASSERT_NE(tiled.get(), bitmap.get());
    ASSERT_EQ(tiled->Width(), 70);
    ASSERT_EQ(tiled->Height(), 70);
    // Transparency may be kept as alpha or as a transparent index; the test accepts either.
    EXPECT_TRUE(tiled->HasAlpha() || tiled->HasTransparentIndex());
    const Pixels out = ReadAll(tiled.get());
    // 70 x 70 holds seven whole copies across and ten down. Pixel (13, 7), for example, must equal
    // pixels[3], the transparent one.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(out[y * 70 + x], pixels[(y % 7) * 10 + x % 10]) << x << "," << y;
    // The in-memory bitmap cannot tile itself: the image code's tiled copy
    // now comes from here.
    std::unique_ptr<PlatformBitmap> tile(MakeTileBitmap(bitmap.get()));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->Width(), 70);
    EXPECT_EQ(tile->Height(), 70);
    // A width of 0 gives back the source bitmap itself, still owned by the test's unique_ptr.
    EXPECT_EQ(CreateTiledBitmap(bitmap.get(), 0, 70), bitmap.get());
}

}  // namespace
}  // namespace velka
