// The row functions of the software blits, at every destination depth and
// mode, against pixels worked out by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/bitmap/row_blitters.h"

namespace velka {
namespace {

// A row of pixels of one depth, kept as bytes.
std::vector<std::uint8_t> Pixels32(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes(4 * pixels.size());
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> Pixels24(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t p : pixels)
        for (int i = 0; i < 3; ++i) bytes.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
    return bytes;
}

std::vector<std::uint8_t> Pixels16(const std::vector<std::uint16_t>& pixels) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t p : pixels) {
        bytes.push_back(static_cast<std::uint8_t>(p));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    }
    return bytes;
}

std::vector<std::uint8_t> PixelsAt(int bits, const std::vector<std::uint32_t>& pixels) {
    if (bits == 32) return Pixels32(pixels);
    if (bits == 24) return Pixels24(pixels);
    std::vector<std::uint16_t> packed;
    for (std::uint32_t p : pixels)
        packed.push_back(static_cast<std::uint16_t>((p >> 19 & 0x1F) << 11 | (p >> 10 & 0x3F) << 5 | (p >> 3 & 0x1F)));
    return Pixels16(packed);
}

std::vector<std::uint8_t> Compose(bool transparent, bool alpha, int bits, const std::vector<std::uint32_t>& source,
                                  std::vector<std::uint8_t> destination) {
    RowBlitter blit = SelectRowBlitter(transparent, alpha, bits);
    EXPECT_NE(blit, nullptr);
    if (blit) blit(Pixels32(source).data(), destination.data(), static_cast<int>(source.size()));
    return destination;
}

TEST(RowBlittersTest, AlphaZeroKeepsTheDestinationAtEveryDepth) {
    const std::vector<std::uint32_t> destination = {0x80123456, 0xFFABCDEF, 0x00000000};
    const std::vector<std::uint32_t> source = {0x00FFFFFF, 0x00000000, 0x00FF0000};
    for (int bits : {16, 24, 32}) {
        std::vector<std::uint8_t> before = PixelsAt(bits, destination);
        EXPECT_EQ(Compose(false, true, bits, source, before), before) << bits;
        EXPECT_EQ(Compose(true, false, bits, source, before), before) << bits;
    }
}

TEST(RowBlittersTest, AlphaBlendsEachChannelRoundingDown) {
    struct Case {
        std::uint32_t destination;
        std::uint32_t source;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // 255 over 0 gives 254, not 255; the alpha byte is the source's.
        {0x00000000, 0xFFFFFFFF, 0xFFFEFEFE},
        // Up by half the difference, and down by it.
        {0x00646464, 0x80C8C8C8, 0x80969696},
        {0x00C8C8C8, 0x80646464, 0x80969696},
        // A step down by less than one rounds down to one below.
        {0x00C80000, 0x01640000, 0x01C70000},
        // Channels keep to their own bytes.
        {0xFF0000FF, 0xFFFF0000, 0xFFFE0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compose(false, true, 32, {c.source}, Pixels32({c.destination})), Pixels32({c.expected}))
            << std::hex << c.destination << " " << c.source;
        EXPECT_EQ(Compose(false, true, 24, {c.source}, Pixels24({c.destination})), Pixels24({c.expected}))
            << std::hex << c.destination << " " << c.source;
    }
    // 16 bits: the destination is unpacked (red 2 -> 16, green 8 -> 32,
    // blue 4 -> 32), blended half way to 64 and packed back; white over 0
    // at half alpha is 127 in each channel.
    const std::vector<std::uint8_t> out = Compose(false, true, 16, {0x80404040, 0x80FFFFFF},
                                                  Pixels16({2 << 11 | 8 << 5 | 4, 0x0000}));
    EXPECT_EQ(out, Pixels16({5 << 11 | 12 << 5 | 6, 15 << 11 | 31 << 5 | 15}));
}

TEST(RowBlittersTest, LongRowsBlendAsPixelsOneByOne) {
    // Rows long enough for the blends that take several pixels at a time,
    // with alphas 0, 255 and between, against the same pixels blended alone.
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> destination;
    std::uint32_t seed = 79;
    for (int i = 0; i < 37; ++i) {
        seed = seed * 1103515245U + 12345U;
        const std::uint32_t alpha = i % 5 == 0 ? 0 : i % 5 == 1 ? 0xFF : seed >> 24;
        source.push_back(alpha << 24 | (seed & 0xFFFFFF));
        destination.push_back(seed * 2654435761U);
    }
    std::vector<std::uint8_t> one_by_one = Pixels32(destination);
    for (std::size_t i = 0; i < source.size(); ++i)
        SelectRowBlitter(false, true, 32)(Pixels32({source[i]}).data(), one_by_one.data() + 4 * i, 1);
    EXPECT_EQ(Compose(false, true, 32, source, Pixels32(destination)), one_by_one);
    std::vector<std::uint8_t> scaled = Pixels32(destination);
    SelectScaledRowBlitter(false, true, 32)(Pixels32(source).data(), scaled.data(), 37, 0x10000, 0);
    EXPECT_EQ(scaled, one_by_one);
}

TEST(RowBlittersTest, TransparentModeCopiesOnlyPixelsWithAlpha) {
    const std::vector<std::uint32_t> source = {0x00000000, 0xFF336699, 0x01FFFFFF, 0x00FFFFFF};
    const std::vector<std::uint32_t> destination = {0xFF111111, 0xFF222222, 0xFF444444, 0xFF555555};
    const std::vector<std::uint32_t> expected = {0xFF111111, 0xFF336699, 0x01FFFFFF, 0xFF555555};
    for (int bits : {16, 24, 32})
        EXPECT_EQ(Compose(true, false, bits, source, PixelsAt(bits, destination)), PixelsAt(bits, expected)) << bits;
}

TEST(RowBlittersTest, PlainSameSizeCopiesRowsOfTheDestinationFormat) {
    const std::vector<std::uint32_t> colours = {0x80102030, 0xFF405060, 0x00708090};
    for (int bits : {16, 24, 32}) {
        RowBlitter blit = SelectRowBlitter(false, false, bits);
        ASSERT_NE(blit, nullptr);
        EXPECT_EQ(RowBlitterSourceBits(false, false, false, bits), bits);
        std::vector<std::uint8_t> source = PixelsAt(bits, colours);
        std::vector<std::uint8_t> destination(source.size(), 0xEE);
        blit(source.data(), destination.data(), 3);
        EXPECT_EQ(destination, source) << bits;
    }
}

TEST(RowBlittersTest, ScaledRowsStepInFixedPoint) {
    std::vector<std::uint32_t> ten(10);
    for (int i = 0; i < 10; ++i) ten[i] = 0xFF000000U | static_cast<std::uint32_t>(i * 0x111111);
    std::vector<std::uint32_t> twenty(20);
    for (int i = 0; i < 20; ++i) twenty[i] = 0xFF000000U | static_cast<std::uint32_t>(i * 0x010203);
    EXPECT_EQ(ScaleStep(10, 20), 0x8000U);
    EXPECT_EQ(ScaleStep(20, 10), 0x20000U);
    EXPECT_EQ(ScaleStep(5, 0), 0U);

    std::vector<std::uint32_t> doubled;
    for (std::uint32_t p : ten) doubled.insert(doubled.end(), {p, p});
    std::vector<std::uint32_t> halved;
    for (int i = 0; i < 20; i += 2) halved.push_back(twenty[i]);

    for (int bits : {16, 24, 32}) {
        for (int mode = 0; mode < 3; ++mode) {
            const bool transparent = mode == 1;
            const bool alpha = mode == 2;
            ScaledRowBlitter blit = SelectScaledRowBlitter(transparent, alpha, bits);
            ASSERT_NE(blit, nullptr);
            const int source_bits = RowBlitterSourceBits(true, transparent, alpha, bits);
            std::vector<std::uint8_t> up(PixelsAt(bits, doubled).size());
            blit(PixelsAt(source_bits, ten).data(), up.data(), 20, ScaleStep(10, 20), 0);
            std::vector<std::uint8_t> down(PixelsAt(bits, halved).size());
            blit(PixelsAt(source_bits, twenty).data(), down.data(), 10, ScaleStep(20, 10), 0);
            // Each mode scales as its same-size form composes the rows
            // doubled and halved by hand (onto zeros, as here).
            std::vector<std::uint8_t> expected_up(up.size());
            std::vector<std::uint8_t> expected_down(down.size());
            if (transparent || alpha) {
                expected_up = Compose(transparent, alpha, bits, doubled, expected_up);
                expected_down = Compose(transparent, alpha, bits, halved, expected_down);
            } else {
                expected_up = PixelsAt(bits, doubled);
                expected_down = PixelsAt(bits, halved);
            }
            EXPECT_EQ(up, expected_up) << bits << " mode " << mode;
            EXPECT_EQ(down, expected_down) << bits << " mode " << mode;
        }
    }

    // The start lets a clipped row begin inside the source: 10 to 20 from
    // destination pixel 3 on begins with the second half of pixel 1.
    std::vector<std::uint8_t> clipped(4 * 4);
    SelectScaledRowBlitter(false, false, 32)(Pixels32(ten).data(), clipped.data(), 4, 0x8000, 3 * 0x8000);
    EXPECT_EQ(clipped, Pixels32({ten[1], ten[2], ten[2], ten[3]}));
}

TEST(RowBlittersTest, SelectionByDepthAndMode) {
    // Alpha takes precedence over a transparent index.
    std::vector<std::uint8_t> destination = Pixels32({0xFF000000});
    SelectRowBlitter(true, true, 32)(Pixels32({0x80FFFFFF}).data(), destination.data(), 1);
    EXPECT_EQ(destination, Pixels32({0x807F7F7F}));
    // No same-size function for 8 bits or other depths; the scaled 8-bit one
    // copies bytes whatever the mode.
    for (int bits : {1, 4, 8, 15})
        for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(SelectRowBlitter(mode == 1, mode == 2, bits), nullptr);
    EXPECT_EQ(SelectScaledRowBlitter(false, false, 15), nullptr);
    for (int mode = 0; mode < 3; ++mode) {
        ScaledRowBlitter blit = SelectScaledRowBlitter(mode == 1, mode == 2, 8);
        ASSERT_NE(blit, nullptr);
        EXPECT_EQ(RowBlitterSourceBits(true, mode == 1, mode == 2, 8), 8);
        const std::uint8_t source[3] = {0, 7, 200};
        std::uint8_t out[6] = {};
        blit(source, out, 6, 0x8000, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 6), (std::vector<std::uint8_t>{0, 0, 7, 7, 200, 200}));
    }
    // What the functions read: 32-bit pixels, except plain copies between
    // equal formats and the plain scaled 24-bit one, which narrows.
    EXPECT_EQ(RowBlitterSourceBits(false, true, false, 16), 32);
    EXPECT_EQ(RowBlitterSourceBits(false, false, true, 24), 32);
    EXPECT_EQ(RowBlitterSourceBits(true, false, false, 24), 32);
    EXPECT_EQ(RowBlitterSourceBits(true, false, false, 16), 16);
    EXPECT_EQ(RowBlitterSourceBits(true, false, false, 32), 32);
}

}  // namespace
}  // namespace velka
