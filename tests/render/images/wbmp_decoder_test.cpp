// The WBMP decoder and its factory, fed whole and one byte at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decoder_report.h"
#include "render/decoders/wbmp_decoder.h"
#include "render/decoders/wbmp_decoder_factory.h"

namespace velka::test {
namespace {

std::string Decode(const std::vector<std::uint8_t>& data, std::size_t piece) {
    ReportListener listener;
    WbmpDecoder decoder(&listener);
    return DecodeInPieces(decoder, listener, data, piece);
}

struct WbmpCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* report;
};

TEST(WbmpDecoderTest, RowsOfBitsBecomeBlackOnTransparent) {
    const WbmpCase cases[] = {
        // 10 x 2: two bytes a row, the six lowest bits of each second byte
        // are padding.
        {"10 x 2",
         {0, 0, 10, 2, 0x80, 0x40, 0x7F, 0xBF},
         "size 10 2\nframe 0 0 10 2 0 1 1 0 0 1\n"
         "row 0 1 00ffffff ff000000 ff000000 ff000000 ff000000 ff000000 ff000000 ff000000 ff000000 00ffffff\n"
         "row 1 1 ff000000 00ffffff 00ffffff 00ffffff 00ffffff 00ffffff 00ffffff 00ffffff 00ffffff ff000000\n"
         "done\n"},
        // Multi-byte sizes and a fixed header of two bytes.
        {"130 x 1",
         {0, 0x81, 0x00, 0x81, 0x02, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xC0},
         "size 130 1\nframe 0 0 130 1 0 1 1 0 0 1\nrow 0 1 fnv 6d1cd955\ndone\n"},
        // Rows missing at the end: the image ends where the data ended.
        {"short", {0, 0, 8, 3, 0x0F}, "size 8 3\nframe 0 0 8 3 0 1 1 0 0 1\n"
                                      "row 0 1 ff000000 ff000000 ff000000 ff000000 00ffffff 00ffffff 00ffffff 00ffffff\n"
                                      "done\n"},
        // Type 1 reports nothing and never finishes.
        {"type 1", {1, 0, 8, 1, 0}, ""},
        {"header cut", {0, 0, 8}, "error -1\n"},
    };
    for (const WbmpCase& c : cases) {
        EXPECT_EQ(Decode(c.data, c.data.size()), c.report) << c.name << " fed whole";
        EXPECT_EQ(Decode(c.data, 1), c.report) << c.name << " fed byte by byte";
    }
}

TEST(WbmpDecoderTest, HeaderEndingAChunkReportsTheFrameAtOnce) {
    ReportListener listener;
    WbmpDecoder decoder(&listener);
    const std::uint8_t header[] = {0, 0, 3, 1};
    EXPECT_EQ(decoder.Decode(header, 4, 1), 0);
    EXPECT_EQ(listener.out.str(), "size 3 1\nframe 0 0 3 1 0 1 1 0 0 1\n");
}

TEST(WbmpDecoderTest, SizePeek) {
    struct Case {
        std::vector<std::uint8_t> data;
        int answer;
        int width;
        int height;
    };
    const Case cases[] = {
        {{0, 0, 0x81, 0x00, 7, 0}, 1, 128, 7},
        // The byte that ends the height must not be the last one.
        {{0, 0, 0x81, 0x00, 7}, -1, 0, 0},
        {{0, 0, 0, 7, 0}, 0, 0, 0},
        {{2, 0, 5, 7, 0}, 0, 0, 0},
        {{0, 0x80, 0x80}, -1, 0, 0},
    };
    WbmpDecoderFactory factory;
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(factory.PeekSize(c.data.data(), static_cast<int>(c.data.size()), width, height), c.answer);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

}  // namespace
}  // namespace velka::test
