// The JPEG decoder against libjpeg's own decoding of files that libjpeg
// writes here: baseline and progressive, grey, 4:2:0 and 4:4:4, restart
// markers, fed whole and one byte at a time; cut files, a header split over
// two chunks, a CMYK file and a huge header.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "canvas_listener.h"
#include "jpeg_writer.h"
#include "render/decoders/jpeg_decoder.h"
#include "render/decoders/jpeg_decoder_factory.h"

namespace velka::test {
namespace {

// libjpeg's own decoding as opaque 0xAARRGGBB pixels.
std::vector<std::uint32_t> DecodeWithLibjpeg(const std::vector<std::uint8_t>& bytes) {
    // The standard error manager ends the whole process on a fatal error, so the tests pass only
    // complete files written by EncodeJpeg here, never the cut or damaged ones.
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(info.output_width) * info.output_components);
    std::vector<std::uint32_t> pixels;
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&info, &line, 1);
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * info.output_components;
            // A grey file has one sample per pixel, which is repeated for all three colours;
            // reading p[1] there would take the next pixel's sample.
            std::uint32_t red = p[0];
            std::uint32_t green = info.output_components == 1 ? p[0] : p[1];
            std::uint32_t blue = info.output_components == 1 ? p[0] : p[2];
            pixels.push_back(0xFF000000 | (red << 16) | (green << 8) | blue);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Tests also pick shapes by index, so the order matters: 0 and 1 are plain baseline files, 3 is
// the 40 x 40 file that gets cut, and 4 and 5 are progressive files with several scans. Add new
// shapes at the end.
const JpegShape kShapes[] = {
    {"baseline 4:2:0", 45, 37, 3, 2, false, 0},
    {"baseline 4:4:4", 33, 20, 3, 1, false, 0},
    {"baseline grey", 30, 17, 1, 1, false, 0},
    {"baseline restart markers", 40, 40, 3, 2, false, 1},
    {"progressive 4:2:0", 45, 37, 3, 2, true, 0},
    {"progressive 4:4:4", 24, 19, 3, 1, true, 0},
    {"progressive grey", 21, 30, 1, 1, true, 0},
    {"progressive restart markers", 40, 24, 3, 2, true, 1},
};

TEST(JpegDecoderTest, FilesDecodeAsLibjpegDecodesThemWholeAndByteByByte) {
    for (const JpegShape& shape : kShapes) {
        std::vector<std::uint8_t> bytes = EncodeJpeg(shape);
        std::vector<std::uint32_t> expected = DecodeWithLibjpeg(bytes);
        // The second size puts a chunk boundary after every byte, so each marker, table and code
        // is cut somewhere.
        for (std::size_t piece : {bytes.size(), std::size_t{1}}) {
            const std::string where = std::string(shape.name) + (piece == 1 ? " fed byte by byte" : " fed whole");
            CanvasListener canvas;
            JpegDecoder decoder(&canvas);
            EXPECT_EQ(FeedInPieces(decoder, bytes, piece), 0) << where;
            EXPECT_TRUE(canvas.done) << where;
            EXPECT_EQ(canvas.frames, 1) << where;
            EXPECT_EQ(canvas.width, shape.width) << where;
            EXPECT_EQ(canvas.height, shape.height) << where;
            // Scans of a progressive file refine rows that were already delivered, so the frame
            // announces that rows don't come once each in order. The depth below is the source's:
            // one 8-bit sample for grey, three for colour.
            EXPECT_EQ(canvas.info.unordered_rows, shape.progressive ? 1 : 0) << where;
            EXPECT_EQ(canvas.info.bits_per_pixel, shape.components == 1 ? 8 : 24) << where;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel vectors.
            EXPECT_TRUE(canvas.pixels == expected) << where << " differs from libjpeg";
        }
    }
}

// A header cut by the chunk's end is not consumed: the next call reads it
// again from its first byte.
TEST(JpegDecoderTest, HeaderSplitOverTwoChunksIsReadAgainWhole) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(kShapes[0]);
    CanvasListener canvas;
    JpegDecoder decoder(&canvas);
    // The last argument is 1 while more data will follow and 0 with the final chunk. The answer
    // counts the bytes left unconsumed, here all 100, which the caller must offer again in front
    // of the new ones.
    EXPECT_EQ(decoder.Decode(bytes.data(), 100, 1), 100);
    EXPECT_EQ(canvas.frames, 0);
    EXPECT_EQ(decoder.Decode(bytes.data(), static_cast<int>(bytes.size()), 0), 0);
    EXPECT_TRUE(canvas.done);
    EXPECT_TRUE(canvas.pixels == DecodeWithLibjpeg(bytes));
}

// A cut baseline file fails after delivering the rows it holds.
TEST(JpegDecoderTest, CutBaselineFileFailsKeepingItsRows) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(kShapes[3]);
    // The reference is decoded before the cut below, since it needs the complete file.
    std::vector<std::uint32_t> expected = DecodeWithLibjpeg(bytes);
    bytes.resize(bytes.size() * 2 / 3);
    for (std::size_t piece : {bytes.size(), std::size_t{1}}) {
        CanvasListener canvas;
        JpegDecoder decoder(&canvas);
        EXPECT_EQ(FeedInPieces(decoder, bytes, piece), -1);
        EXPECT_FALSE(canvas.done);
        // The bounds ask for some rows but not all 40 of the picture, as a third of the file is
        // gone.
        EXPECT_GE(canvas.RowsWritten(), 8);
        EXPECT_LT(canvas.RowsWritten(), 40);
        // RowsWritten() is a count, so checking rows 0 up to it holds only if rows arrive from the
        // top without gaps; the assertion on row_written makes sure of that. The 40 in the
        // comparison is the width of kShapes[3].
        for (int y = 0; y < canvas.RowsWritten(); ++y) {
            ASSERT_TRUE(canvas.row_written[static_cast<std::size_t>(y)]) << "rows come in order";
            EXPECT_TRUE(std::equal(canvas.Row(y), canvas.Row(y) + 40, expected.begin() + y * 40)) << "row " << y;
        }
    }
}

// Data up to the second scan's header shows a full-size picture already.
TEST(JpegDecoderTest, ProgressiveFileShowsTheWholePictureAfterItsFirstScan) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(kShapes[4]);
    std::size_t second_scan = 0;
    int scans = 0;
    // 0xFF 0xDA starts a scan header. Within coded data a 0xFF byte is followed by a stuffed zero
    // or a restart marker, so coded pixels don't produce this pair by chance.
    for (std::size_t i = 0; i + 1 < bytes.size() && !second_scan; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++scans == 2) second_scan = i;
    ASSERT_GT(second_scan, 0U);
    // Moves from the marker to the first byte of the scan's coded data. The big-endian length
    // after the marker counts itself but not the marker: a header for one component has length 8,
    // so the position moves on by 2 + 8 = 10 bytes.
    second_scan += 2 + static_cast<std::size_t>((bytes[second_scan + 2] << 8) | bytes[second_scan + 3]);
    CanvasListener canvas;
    JpegDecoder decoder(&canvas);
    int answer = decoder.Decode(bytes.data(), static_cast<int>(second_scan), 1);
    EXPECT_GE(answer, 0);
    // Every row is there although most of the file has still to be decoded, because the first scan
    // covers the full height.
    EXPECT_EQ(canvas.RowsWritten(), kShapes[4].height);
    EXPECT_FALSE(canvas.done);
    // The coarse picture is not black: the first scan's colours are there.
    EXPECT_NE(canvas.pixels[canvas.pixels.size() / 2], 0xFF000000U);
    // Starts the second chunk at second_scan - answer, so that the bytes the decoder left
    // unconsumed are offered again. With second_scan at 500 and an answer of 20, the rest begins
    // at byte 480.
    std::vector<std::uint8_t> rest(bytes.end() - static_cast<std::ptrdiff_t>(bytes.size() - second_scan + answer),
                                   bytes.end());
    EXPECT_EQ(decoder.Decode(rest.data(), static_cast<int>(rest.size()), 0), 0);
    EXPECT_TRUE(canvas.done);
    EXPECT_TRUE(canvas.pixels == DecodeWithLibjpeg(bytes));
}

// A long comment between two scans is skipped by the library; the part of
// it past a chunk's end is skipped at the start of the next chunks.
TEST(JpegDecoderTest, SkipsRunOnAcrossChunks) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(kShapes[5]);
    // Taken before the comment is inserted, as a comment segment changes no pixel.
    std::vector<std::uint32_t> expected = DecodeWithLibjpeg(bytes);
    std::size_t second_scan = 0;
    int scans = 0;
    for (std::size_t i = 0; i + 1 < bytes.size() && !second_scan; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++scans == 2) second_scan = i;
    ASSERT_GT(second_scan, 0U);
    // The marker 0xFF 0xFE with a length of 0xEA60 = 60000, which includes the two length bytes.
    // The whole segment is therefore 60002 bytes, and even with pieces of 4096 it spans more than
    // 14 of them.
    std::vector<std::uint8_t> comment = {0xFF, 0xFE, 0xEA, 0x60};
    comment.resize(0xEA60 + 2, 'x');
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(second_scan), comment.begin(), comment.end());
    for (std::size_t piece : {std::size_t{1000}, std::size_t{4096}}) {
        CanvasListener canvas;
        JpegDecoder decoder(&canvas);
        EXPECT_EQ(FeedInPieces(decoder, bytes, piece), 0) << piece;
        EXPECT_TRUE(canvas.done) << piece;
        EXPECT_TRUE(canvas.pixels == expected) << piece;
    }
}

TEST(JpegDecoderTest, BadFilesFailCleanly) {
    std::vector<std::uint8_t> cmyk = EncodeJpeg({"cmyk", 16, 16, 4, 1, false, 0});
    std::vector<std::uint8_t> huge = EncodeJpeg(kShapes[1]);
    // The frame header claims 65500 x 65500 pixels.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // After the two marker bytes come two of length and one of precision, so height lies
            // at offsets 5 and 6 and width at 7 and 8. Both become 0xFFDC = 65500.
            huge[i + 5] = huge[i + 7] = 0xFF;
            huge[i + 6] = huge[i + 8] = 0xDC;
            break;
        }
    std::vector<std::uint8_t> damaged = EncodeJpeg(kShapes[0]);
    // A quantization table's length past its segment.
    for (std::size_t i = 0; i + 3 < damaged.size(); ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] == 0xDB) {
            // Only the length's high byte changes, which makes it at least 0x7F00 = 32512, where a
            // segment with one 8-bit table has a length of 67.
            damaged[i + 2] = 0x7F;
            break;
        }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // What the decoder must answer: -2 when the picture is too large to hold, -1 for the other
        // failures.
        int answer;
    };
    const Case cases[] = {
        {"CMYK the library cannot convert", cmyk, -1},
        {"huge header", huge, -2},
        {"damaged segment", damaged, -1},
        {"no JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, -1},
        {"start marker only", {0xFF, 0xD8}, -1},
    };
    for (const Case& c : cases)
        for (std::size_t piece : {c.bytes.size(), std::size_t{1}}) {
            // A new canvas and decoder for each run, so that no state from a failed file reaches
            // the next.
            CanvasListener canvas;
            JpegDecoder decoder(&canvas);
            EXPECT_EQ(FeedInPieces(decoder, c.bytes, piece), c.answer) << c.name;
            EXPECT_FALSE(canvas.done) << c.name;
            // These files fail before any picture data, so unlike a cut file they must leave no
            // row behind.
            EXPECT_EQ(canvas.RowsWritten(), 0) << c.name;
        }
}

}  // namespace
}  // namespace velka::test
