// The BMP and ICO decoders against the fixtures of
// scripts/make_bmp_fixtures.py: each file, fed whole and one byte at a time
// as a page's data arrives, must give the report the script worked out
// from the pixels it encoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "decoder_report.h"
#include "render/decoders/bmp_decoder.h"
#include "render/decoders/bmp_decoder_factory.h"
#include "render/decoders/ico_decoder.h"
#include "render/decoders/ico_decoder_factory.h"

namespace velka::test {
namespace {

// Compares decoder output with stored text reports, so a new fixture needs only an image and a
// .txt of the same stem in this directory. Fixtures collects the images, Decode runs one through a
// fresh decoder and returns what ReportListener wrote, and the first test compares the strings.
// The second test skips decoding and asks the factories about prefixes of the same files.
const std::filesystem::path kBmpFixtures = std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images/bmp";

std::vector<std::filesystem::path> Fixtures(const char* extension) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kBmpFixtures))
        if (entry.path().extension() == extension) paths.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the order of failures the same
    // between runs.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Decode(const std::filesystem::path& path, const std::vector<std::uint8_t>& data, std::size_t piece) {
    // Declared before the decoder, which holds a pointer to it, so that it is destroyed last.
    ReportListener listener;
    std::unique_ptr<ImageDecoder> decoder;
    if (path.extension() == ".bmp")
        decoder = std::make_unique<BmpDecoder>(&listener);
    else
        decoder = std::make_unique<IcoDecoder>(&listener);
    return DecodeInPieces(*decoder, listener, data, piece);
}

TEST(BmpDecoderTest, FixturesDecodeWholeAndByteByByte) {
    for (const char* extension : {".bmp", ".ico"}) {
        std::vector<std::filesystem::path> paths = Fixtures(extension);
        // Without a minimum, a directory emptied of fixtures would let the loop below pass having
        // compared nothing.
        ASSERT_GE(paths.size(), 12U) << extension;
        for (const std::filesystem::path& path : paths) {
            std::vector<std::uint8_t> data = ReadImageFile(path);
            // The path is copied because replace_extension changes it in place.
            std::ifstream report(std::filesystem::path(path).replace_extension(".txt"));
            std::string expected{std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()};
            const std::string name = path.filename().string();
            EXPECT_EQ(Decode(path, data, data.size()), expected) << name << " fed whole";
            EXPECT_EQ(Decode(path, data, 1), expected) << name << " fed byte by byte";
        }
    }
}

TEST(BmpDecoderTest, FactoriesPeekTheSize) {
    struct Case {
        const char* file;
        int length;
        int answer;
        int width;
        int height;
    };
    // Only the first length bytes are offered: 25 bytes of plain_24.bmp cut the height field short
    // and give -1, while the 26th completes it and gives 1 with 3 x 4.
    const Case cases[] = {
        {"plain_24.bmp", 25, -1, 0, 0},
        {"plain_24.bmp", 26, 1, 3, 4},
        {"core_header_8.bmp", 26, 1, 9, 3},
        {"version_5_header_4.bmp", 26, 1, 7, 3},
        {"top_down_24.bmp", 26, 1, 5, 4},
        {"icon_choice_third.ico", 9, -1, 0, 0},
        // The directory is all there, the images are not.
        {"icon_choice_third.ico", 60, 1, 16, 16},
        {"icon_choice_third.ico", 30, -1, 0, 0},
        {"icon_empty_directory.ico", 16, 0, 0, 0},
    };
    BmpDecoderFactory bmp;
    IcoDecoderFactory ico;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = ReadImageFile(kBmpFixtures / c.file);
        // The cast gives both branches the common base type; the two factory classes would not
        // convert to each other.
        ImageDecoderFactory& factory = std::string(c.file).ends_with(".bmp") ? static_cast<ImageDecoderFactory&>(bmp) : ico;
        int width = 0;
        int height = 0;
        EXPECT_EQ(factory.PeekSize(data.data(), c.length, width, height), c.answer) << c.file << " " << c.length;
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
        // Sniff gets the whole file, not the prefix, so even the icon whose PeekSize answer is 0
        // must be recognised.
        EXPECT_EQ(factory.Sniff(data.data(), static_cast<int>(data.size())), 1) << c.file;
    }
}

}  // namespace
}  // namespace velka::test
