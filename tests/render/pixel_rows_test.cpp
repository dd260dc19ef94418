/*
 * Feeds the pixel row converters small hand-made rows and compares the whole destination, byte by
 * byte, with the expected result. The two conversion tests walk tables of depth pairs; a pair
 * without a conversion shows up as filler bytes left in place. Each call also reports through an
 * int whether the row held transparency, and the tables check that answer beside the pixels. The
 * mask test instead reuses one mask and one flag over successive calls, so its order matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/bitmap/pixel_rows.h"

namespace velka {
namespace {

// A palette of four entries: black, red, green and blue.
const host::PaletteEntry kPalette[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};

struct PixelCase {
    const char* name;
    int source_bits;
    int destination_bits;
    std::vector<std::uint8_t> source;
    int count;
    std::vector<std::uint8_t> expected;  // the destination, which starts filled with 0xEE
    // 1 is expected only where a 32 to 32 copy meets an alpha below 255; alpha 0 dropped on the
    // way to 24 bits still reports 0.
    int seen;
};

TEST(PixelRowsTest, DirectColourPairs) {
    // Bytes are in memory order, low byte first: 0x21, 0xF8 is the 16-bit pixel 0xF821. Going
    // back, 0x0F >> 3 = 1, 0x07 >> 2 = 1 and 0xFF >> 3 = 0x1F give 0xF821 again.
    const PixelCase cases[] = {
        {"15 to 15 copies", 15, 15, {0x12, 0x34, 0x56, 0x78}, 2, {0x12, 0x34, 0x56, 0x78}, 0},
        {"16 to 16 copies", 16, 16, {0xFF, 0xFF}, 1, {0xFF, 0xFF}, 0},
        // Red 0x1F, green 0x01, blue 0x01: shifted into place, alpha 255.
        {"16 to 32 shifts", 16, 32, {0x21, 0xF8}, 1, {0x08, 0x04, 0xF8, 0xFF}, 0},
        {"24 to 24 copies", 24, 24, {1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4, 5, 6}, 0},
        {"24 to 32 is opaque", 24, 32, {1, 2, 3}, 1, {1, 2, 3, 0xFF}, 0},
        {"32 to 32 opaque", 32, 32, {1, 2, 3, 0xFF}, 1, {1, 2, 3, 0xFF}, 0},
        {"32 to 32 sees alpha", 32, 32, {1, 2, 3, 0xFF, 4, 5, 6, 0xFE}, 2, {1, 2, 3, 0xFF, 4, 5, 6, 0xFE}, 1},
        {"32 to 16 drops low bits", 32, 16, {0x0F, 0x07, 0xFF, 0x00}, 1, {0x21, 0xF8}, 0},
        {"32 to 24 drops alpha", 32, 24, {1, 2, 3, 0}, 1, {1, 2, 3}, 0},
        {"15 to 32 does nothing", 15, 32, {0xFF, 0x7F}, 1, {0xEE, 0xEE, 0xEE, 0xEE}, 0},
        {"32 to 15 does nothing", 32, 15, {1, 2, 3, 4}, 1, {0xEE, 0xEE}, 0},
        {"24 to 16 does nothing", 24, 16, {1, 2, 3}, 1, {0xEE, 0xEE}, 0},
    };
    for (const PixelCase& c : cases) {
        std::vector<std::uint8_t> destination(c.expected.size(), 0xEE);
        // 7 is neither answer, so the call must store 0 itself, even for a pair it does not
        // convert.
        int seen = 7;
        ConvertPixelRow(c.source.data(), destination.data(), c.count, c.source_bits, c.destination_bits, &seen);
        EXPECT_EQ(destination, c.expected) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

std::vector<std::uint8_t> PixelBytes(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

struct IndexedCase {
    const char* name;
    int source_bits;
    int destination_bits;
    std::vector<std::uint8_t> source;
    int count;
    // -1 stands for no transparent index.
    int transparent_index;
    std::vector<std::uint8_t> expected;
    int seen;
};

TEST(PixelRowsTest, IndexedPairs) {
    // Packed pixels start at the high end of each byte: 0x23, 0x10 with count 3 is the indices 2,
    // 3, 1, so green, blue, red. Looked-up colours get alpha 255, although the fourth byte of each
    // palette entry is 0.
    const IndexedCase cases[] = {
        {"1 to 1 copies whole bytes", 1, 1, {0xA5, 0x80}, 9, -1, {0xA5, 0x80}, 0},
        {"1 to 8 keeps bits in place", 1, 8, {0xA0}, 8, -1, {0x80, 0, 0x20, 0, 0, 0, 0, 0}, 0},
        {"8 to 1 sets nonzero bytes", 8, 1, {0x80, 0, 0x20, 0, 0, 0, 0, 0}, 8, -1, {0xA0}, 0},
        {"8 to 1 partial byte", 8, 1, {1, 1, 0}, 3, -1, {0xC0}, 0},
        {"1 to 32 looks up", 1, 32, {0x40}, 2, -1, PixelBytes({0xFF000000, 0xFFFF0000}), 0},
        {"1 to 32 partial byte", 1, 32, {0xFF, 0x80}, 9, -1,
         PixelBytes({0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                 0xFFFF0000}),
         0},
        {"4 to 4 copies", 4, 4, {0x12, 0x30}, 3, -1, {0x12, 0x30}, 0},
        {"4 to 32 odd count", 4, 32, {0x23, 0x10}, 3, -1, PixelBytes({0xFF00FF00, 0xFF0000FF, 0xFFFF0000}), 0},
        {"8 to 4 packs", 8, 4, {1, 2, 3}, 3, -1, {0x12, 0x30}, 0},
        {"8 to 8 copies", 8, 8, {3, 2, 1}, 3, -1, {3, 2, 1}, 0},
        {"8 to 32 transparent index", 8, 32, {1, 2}, 2, 2, PixelBytes({0xFFFF0000, 0}), 1},
        {"8 to 32 without transparent index", 8, 32, {0}, 1, -1, PixelBytes({0xFF000000}), 0},
        {"4 to 8 does nothing", 4, 8, {0x12}, 2, -1, {0xEE, 0xEE}, 0},
        {"8 to 16 does nothing", 8, 16, {1}, 1, -1, {0xEE, 0xEE}, 0},
    };
    for (const IndexedCase& c : cases) {
        std::vector<std::uint8_t> destination(c.expected.size(), 0xEE);
        int seen = 7;
        ConvertIndexedRow(c.source.data(), destination.data(), c.count, c.source_bits, c.destination_bits, kPalette,
                          c.transparent_index, &seen);
        EXPECT_EQ(destination, c.expected) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

TEST(PixelRowsTest, MaskRowsKeepTheBitsPastTheRow) {
    const std::uint8_t indices[10] = {5, 0, 5, 5, 0, 0, 0, 0, 5, 0};
    // Ten pixels use two bits of the second byte. The other six start set and must survive, while
    // 0xFF in the first byte must be fully overwritten.
    std::uint8_t mask[2] = {0xFF, 0x3F};
    int seen = 0;
    BuildMaskRowFromIndex(indices, mask, 10, 5, &seen);
    EXPECT_EQ(mask[0], 0xB0);
    EXPECT_EQ(mask[1], 0x80 | 0x3F);
    EXPECT_EQ(seen, 1);
    // Index 7 occurs nowhere, so the set bits must be cleared and seen must fall back from 1 to 0.
    BuildMaskRowFromIndex(indices, mask, 10, 7, &seen);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(seen, 0);

    // Only alpha 0 sets a mask bit; alpha 1 does not, which gives 101 in the top three bits, 0xA0.
    const std::uint32_t pixels[3] = {0x00FFFFFF, 0x01000000, 0};
    std::uint8_t alpha_mask[1] = {0x1F};
    BuildMaskRowFromAlpha(pixels, alpha_mask, 3, &seen);
    EXPECT_EQ(alpha_mask[0], 0xA0 | 0x1F);
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace velka
