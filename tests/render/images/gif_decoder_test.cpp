// The GIF decoder against the fixtures of scripts/make_gif_fixtures.py: each
// file, fed whole and one byte at a time as a page's data arrives, must
// give the report the script worked out from what it encoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/decoders/gif_decoder.h"
#include "render/decoders/gif_decoder_factory.h"
#include "decoder_report.h"

namespace {

// Holds the decoder to stored text reports and its factory to tables of expected answers. Decode
// builds a new listener and decoder for every run, so the whole and the byte-by-byte pass over a
// fixture share no state. The remaining tests call the decoder or the factory directly with short
// headers or cut-off files, where the answer code matters rather than the rows.
const std::filesystem::path kGifFixtures = std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images/gif";

// Feeds the data in pieces of at most `piece` bytes.
std::string Decode(const std::vector<std::uint8_t>& data, std::size_t piece) {
    velka::test::ReportListener listener;
    velka::GifDecoder decoder(&listener, true);
    return velka::test::DecodeInPieces(decoder, listener, data, piece);
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    // Only stems are kept, since the caller builds both the .gif and the .txt path from one name.
    for (const auto& entry : std::filesystem::directory_iterator(kGifFixtures))
        if (entry.path().extension() == ".gif") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GifDecoderTest, FixturesDecodeWholeAndByteByByte) {
    std::vector<std::string> names = FixtureNames();
    // Stops the test when fixtures are missing, as an empty list would otherwise pass unnoticed.
    ASSERT_GE(names.size(), 20U);
    for (const std::string& name : names) {
        std::vector<std::uint8_t> data = velka::test::ReadImageFile(kGifFixtures / (name + ".gif"));
        std::ifstream report(kGifFixtures / (name + ".txt"));
        std::string expected{std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()};
        EXPECT_EQ(Decode(data, data.size()), expected) << name << " fed whole";
        EXPECT_EQ(Decode(data, 1), expected) << name << " fed byte by byte";
    }
}

TEST(GifDecoderTest, SignatureAndVersionAreChecked) {
    const char* cases[] = {"GIF88a", "GIF87b", "GIX89a", "gif89a"};
    for (const char* header : cases) {
        // Seven zero bytes fill the logical screen descriptor, making 13 bytes in all, so the -1
        // cannot be put down to a header that is too short. The count constructor is needed
        // because a literal would end at its first zero.
        std::string data = std::string(header) + std::string(7, '\0');
        velka::test::ReportListener listener;
        velka::GifDecoder decoder(&listener, true);
        EXPECT_EQ(decoder.Decode(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<int>(data.size()), 1),
                  -1)
            << header;
    }
}

struct SniffCase {
    const char* data;
    int length;
    int answer;
};

TEST(GifDecoderTest, FactorySniffsTheSignature) {
    // Sniffing is looser than decoding: GIF12Z passes here, though the decoder turns down even
    // GIF88a. Four matching bytes are undecided (-1), an x in place of the second digit is
    // refused, and so is the brace, the character just after z in ASCII.
    const SniffCase cases[] = {
        {"GIF87a", 6, 1}, {"GIF89a", 6, 1}, {"GIF12Z", 6, 1}, {"GIF8", 4, -1},
        {"GIF8xa", 6, 0}, {"GIF89{", 6, 0}, {"PNG89a", 6, 0},
    };
    velka::GifDecoderFactory factory;
    for (const SniffCase& c : cases)
        EXPECT_EQ(factory.Sniff(reinterpret_cast<const std::uint8_t*>(c.data), c.length), c.answer) << c.data;
}

TEST(GifDecoderTest, SizePeekTakesTheFirstFrameIntoAccount) {
    velka::GifDecoderFactory factory;
    struct Case {
        const char* name;
        std::size_t length;  // 0: the whole file
        int answer;
        int width;
        int height;
    };
    // The same file gives two sizes: its first 13 bytes, signature and screen descriptor, yield 10
    // x 10, and the whole file 16 x 16 once the first frame is seen. Nine bytes end halfway
    // through the screen height, hence -1 with both sizes still 0.
    const Case cases[] = {
        {"enlarged_screen_89a", 0, 1, 16, 16},
        {"shrunk_screen_87a", 0, 1, 4, 4},
        {"plain_87a", 9, -1, 0, 0},
        // Data that ends before the first frame: the logical screen.
        {"enlarged_screen_89a", 13, 1, 10, 10},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = velka::test::ReadImageFile(kGifFixtures / (std::string(c.name) + ".gif"));
        int length = static_cast<int>(c.length ? c.length : data.size());
        // Zeroed for every case, so the row answering -1 also checks that no partial size is left
        // behind.
        int width = 0;
        int height = 0;
        EXPECT_EQ(factory.PeekSize(data.data(), length, width, height), c.answer) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

}  // namespace
