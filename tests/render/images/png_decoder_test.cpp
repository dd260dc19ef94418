// The PNG decoder against the fixtures of scripts/make_png_fixtures.py: each
// file, fed whole and one byte at a time, must give the pixels that libpng
// reads from it (16-bit samples cut to their high byte, gAMA's correction
// for a display gamma of 2.2 applied to them), and each broken file must
// fail keeping the rows it decoded before.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas_listener.h"
#include "decoder_report.h"
#include "render/decoders/png_decoder.h"
#include "render/decoders/png_decoder_factory.h"

namespace velka::test {
namespace {

// Holds the fixtures and the list naming them; VELKA_SOURCE_DIR comes from the build, so the test
// doesn't depend on the directory it is started in.
const std::filesystem::path kPngFixtures = std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images/png";

// What libpng reads from a file as 0xAARRGGBB pixels, with the file's gAMA
// correction for the display gamma of 2.2.
struct Reference {
    // A width of 0 marks a file that could not be read.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Reference ReadWithLibpng(const std::filesystem::path& path) {
    Reference reference;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return reference;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> bytes;
    // With no error handlers given above, libpng reports a fatal error by jumping back to this
    // point. The answer is then a fresh Reference instead of the half-filled local one.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return {};
    }
    png_init_io(png, file);
    // Chunks with a wrong checksum are used without a warning, so a fixture with a bad CRC can
    // still serve as reference.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    // The transformations bring every colour type to four bytes per pixel, red, green, blue,
    // alpha: palettes, low depths and transparency chunks are expanded, 16-bit samples lose their
    // low byte, grey is tripled, and pictures without alpha get 0xFF. They must be set before
    // png_read_update_info, and the buffer size below relies on the four bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    reference.width = static_cast<int>(png_get_image_width(png, info));
    reference.height = static_cast<int>(png_get_image_height(png, info));
    bytes.resize(static_cast<std::size_t>(reference.width) * reference.height * 4);
    // The row pointers lead into bytes, which must not be resized until the picture is read.
    for (int y = 0; y < reference.height; ++y) rows.push_back(bytes.data() + static_cast<std::size_t>(y) * reference.width * 4);
    png_read_image(png, rows.data());
    double file_gamma = 0;
    bool has_gamma = png_get_gAMA(png, info, &file_gamma) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);

    std::uint8_t table[256];
    // A file gamma of 1.0 gives the exponent 1 / 2.2, about 0.4545, and turns sample 128 into 186.
    // A file gamma of 0.45455 gives nearly 1, which the next line treats as no correction, so
    // those samples stay exact.
    double exponent = has_gamma && file_gamma > 0 ? 1 / (file_gamma * 2.2) : 1;
    bool correct = std::fabs(exponent - 1) > 0.01;
    for (int i = 0; i < 256; ++i)
        table[i] = correct ? static_cast<std::uint8_t>(255.0 * std::pow(i / 255.0, exponent)) : static_cast<std::uint8_t>(i);
    // The table applies to the three colours only; alpha goes into the top byte as it was read.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        reference.pixels.push_back((static_cast<std::uint32_t>(bytes[i + 3]) << 24) | (table[bytes[i]] << 16) |
                                   (table[bytes[i + 1]] << 8) | table[bytes[i + 2]]);
    return reference;
}

// One line of fixtures.txt: the file's name, the expected result ("ok", "oom", or another word for
// a plain failure), the file whose pixels it is compared with or "-" for none, and the fewest rows
// that must be decoded before a failure.
struct Fixture {
    std::string name;
    std::string result;
    std::string reference;
    int min_rows = 0;
};

std::vector<Fixture> ReadFixtureList() {
    std::vector<Fixture> fixtures;
    std::ifstream list(kPngFixtures / "fixtures.txt");
    // Reading stops at the first entry without four valid fields. A missing list gives an empty
    // vector, which the test's minimum of 80 fixtures catches.
    Fixture fixture;
    while (list >> fixture.name >> fixture.result >> fixture.reference >> fixture.min_rows) fixtures.push_back(fixture);
    return fixtures;
}

TEST(PngDecoderTest, FixturesDecodeToLibpngsPixelsWholeAndByteByByte) {
    std::vector<Fixture> fixtures = ReadFixtureList();
    ASSERT_GE(fixtures.size(), 80U);
    for (const Fixture& fixture : fixtures) {
        std::vector<std::uint8_t> data = ReadImageFile(kPngFixtures / (fixture.name + ".png"));
        Reference reference;
        // A broken fixture can name an intact file as its reference, so the rows it yields before
        // failing can still be compared.
        if (fixture.reference != "-") {
            reference = ReadWithLibpng(kPngFixtures / (fixture.reference + ".png"));
            ASSERT_GT(reference.width, 0) << fixture.reference << " is no file libpng reads";
        }
        for (std::size_t piece : {data.size(), std::size_t{1}}) {
            const std::string where = fixture.name + (piece == 1 ? " fed byte by byte" : " fed whole");
            CanvasListener canvas;
            PngDecoder decoder(&canvas);
            int answer = FeedInPieces(decoder, data, piece);
            if (fixture.result == "ok") {
                EXPECT_EQ(answer, 0) << where;
                EXPECT_TRUE(canvas.done) << where;
                EXPECT_EQ(canvas.width, reference.width) << where;
                EXPECT_EQ(canvas.height, reference.height) << where;
                EXPECT_TRUE(canvas.pixels == reference.pixels) << where << " differs from libpng";
                continue;
            }
            EXPECT_EQ(answer, fixture.result == "oom" ? -2 : -1) << where;
            EXPECT_FALSE(canvas.done) << where;
            EXPECT_GE(canvas.RowsWritten(), fixture.min_rows) << where;
            if (fixture.result == "oom") {
                EXPECT_EQ(canvas.RowsWritten(), 0) << where;
            }
            // Goes by each row's flag and not by a count, as interlaced pictures don't fill their
            // rows from top to bottom. A fixture without a reference has a reference width of 0,
            // so any row it delivers fails the width check.
            for (int y = 0; y < canvas.height; ++y) {
                if (!canvas.row_written[static_cast<std::size_t>(y)]) continue;
                ASSERT_EQ(canvas.width, reference.width) << where;
                EXPECT_TRUE(std::equal(canvas.Row(y), canvas.Row(y) + canvas.width,
                                       reference.pixels.begin() + static_cast<std::ptrdiff_t>(y) * reference.width))
                    << where << ": row " << y;
            }
        }
    }
}

// The frame tells the source's depth and that pixels carry alpha.
TEST(PngDecoderTest, FrameReportsSourceDepthAndAlpha) {
    CanvasListener canvas;
    PngDecoder decoder(&canvas);
    std::vector<std::uint8_t> data = ReadImageFile(kPngFixtures / "filter_none_rgba_16.png");
    ASSERT_EQ(FeedInPieces(decoder, data, data.size()), 0);
    // Four channels of 16 bits, although the canvas receives 8 bits per channel.
    EXPECT_EQ(canvas.info.bits_per_pixel, 64);
    EXPECT_EQ(canvas.info.alpha, 1);
    EXPECT_EQ(canvas.info.unordered_rows, 1);
}

// After its first pass an Adam7 picture shows as 8 x 8 blocks, each the
// colour its top left pixel has in the finished picture.
TEST(PngDecoderTest, FirstAdam7PassShowsEightByEightBlocks) {
    std::vector<std::uint8_t> data = ReadImageFile(kPngFixtures / "adam7_blocks.png");
    Reference reference = ReadWithLibpng(kPngFixtures / "adam7_blocks.png");
    ASSERT_EQ(reference.width, 40);
    CanvasListener canvas;
    PngDecoder decoder(&canvas);
    // The canvas has no row flags until the frame is announced, so the loop checks for that before
    // looking at row 7, the last of the first band.
    std::size_t at = 0;
    // Byte by byte until the whole first row band is there.
    while (!canvas.row_written.empty() ? !canvas.row_written[7] : true) {
        ASSERT_LT(at, data.size());
        // An answer of 0 means the byte was consumed, so none has to be offered twice and the
        // position simply moves on.
        ASSERT_EQ(decoder.Decode(data.data() + at, 1, 1), 0);
        ++at;
    }
    // x & ~7 is the left edge of the block: 13 gives 8. The index has no row part because the
    // blocks of this band all take their colour from row 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.Row(y)[x], reference.pixels[static_cast<std::size_t>(x & ~7)]) << x << "," << y;
}

TEST(PngDecoderTest, FactorySniffsAndPeeks) {
    std::vector<std::uint8_t> data = ReadImageFile(kPngFixtures / "rgb_8.png");
    PngDecoderFactory factory;
    // The signature has 8 bytes: with fewer the sniffer answers -1 for undecided, then 1 for a
    // match and 0 for none.
    EXPECT_EQ(factory.Sniff(data.data(), 7), -1);
    EXPECT_EQ(factory.Sniff(data.data(), 8), 1);
    std::vector<std::uint8_t> damaged = data;
    // A wrong first byte is tolerated, while a wrong letter in the name is not.
    damaged[0] = 0;
    EXPECT_EQ(factory.Sniff(damaged.data(), 8), 1);
    damaged[3] = 'X';
    EXPECT_EQ(factory.Sniff(damaged.data(), 8), 0);
    int width = 0;
    int height = 0;
    // The size ends at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, and 4 each for
    // width and height.
    EXPECT_EQ(factory.PeekSize(data.data(), 23, width, height), -1);
    EXPECT_EQ(factory.PeekSize(data.data(), 24, width, height), 1);
    EXPECT_EQ(width, 13);
    EXPECT_EQ(height, 11);
}

}  // namespace
}  // namespace velka::test
