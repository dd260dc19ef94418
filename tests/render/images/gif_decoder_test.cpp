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

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images/gif";

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Fnv(const std::uint32_t* pixels, int count) {
    std::uint32_t hash = 0x811C9DC5;
    for (int i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixels[i] >> shift) & 0xFF;
            hash *= 0x01000193;
        }
    return hash;
}

// Writes every listener call as a line of the fixtures' report format.
class ReportListener final : public velka::ImageDecoderListener {
public:
    void OnLineReady(const std::uint32_t* row, int row_number, int repeat) override {
        out << "row " << row_number << " " << repeat << " ";
        char hex[16];
        if (width_ <= 16) {
            for (int i = 0; i < width_; ++i) {
                std::snprintf(hex, sizeof hex, "%08x", row[i]);
                out << (i ? " " : "") << hex;
            }
        } else {
            std::snprintf(hex, sizeof hex, "%08x", Fnv(row, width_));
            out << "fnv " << hex;
        }
        out << "\n";
    }
    int OnSize(int width, int height) override {
        out << "size " << width << " " << height << "\n";
        return 1;
    }
    void OnFrameStart(const velka::ImageFrameInfo& info) override {
        width_ = info.width;
        out << "frame " << info.x << " " << info.y << " " << info.width << " " << info.height << " " << info.delay
            << " " << info.disposal << " " << info.transparent << " " << info.transparent_index << " "
            << info.unordered_rows << " " << info.bits_per_pixel << "\n";
    }
    void OnLoopCount(int count) override { out << "loop " << count << "\n"; }
    void OnDone() override { out << "done\n"; }

    std::ostringstream out;

private:
    int width_ = 0;
};

// Feeds the data in pieces of at most `piece` bytes, giving the decoder
// back what it left unconsumed in front of the next piece.
std::string Decode(const std::vector<std::uint8_t>& data, std::size_t piece) {
    ReportListener listener;
    velka::GifDecoder decoder(&listener, true);
    std::vector<std::uint8_t> pending;
    std::size_t position = 0;
    for (;;) {
        std::size_t count = std::min(piece, data.size() - position);
        pending.insert(pending.end(), data.begin() + static_cast<std::ptrdiff_t>(position),
                       data.begin() + static_cast<std::ptrdiff_t>(position + count));
        position += count;
        int more = position < data.size() ? 1 : 0;
        int answer = decoder.Decode(pending.data(), static_cast<int>(pending.size()), more);
        if (answer < 0) {
            listener.out << "error " << answer << "\n";
            break;
        }
        if (!more) break;
        pending.erase(pending.begin(), pending.end() - answer);
    }
    return listener.out.str();
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures))
        if (entry.path().extension() == ".gif") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GifDecoderTest, FixturesDecodeWholeAndByteByByte) {
    std::vector<std::string> names = FixtureNames();
    ASSERT_GE(names.size(), 20U);
    for (const std::string& name : names) {
        std::vector<std::uint8_t> data = ReadFile(kFixtures / (name + ".gif"));
        std::ifstream report(kFixtures / (name + ".txt"));
        std::string expected{std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()};
        EXPECT_EQ(Decode(data, data.size()), expected) << name << " fed whole";
        EXPECT_EQ(Decode(data, 1), expected) << name << " fed byte by byte";
    }
}

TEST(GifDecoderTest, SignatureAndVersionAreChecked) {
    const char* cases[] = {"GIF88a", "GIF87b", "GIX89a", "gif89a"};
    for (const char* header : cases) {
        std::string data = std::string(header) + std::string(7, '\0');
        ReportListener listener;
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
    const Case cases[] = {
        {"enlarged_screen_89a", 0, 1, 16, 16},
        {"shrunk_screen_87a", 0, 1, 4, 4},
        {"plain_87a", 9, -1, 0, 0},
        // Data that ends before the first frame: the logical screen.
        {"enlarged_screen_89a", 13, 1, 10, 10},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = ReadFile(kFixtures / (std::string(c.name) + ".gif"));
        int length = static_cast<int>(c.length ? c.length : data.size());
        int width = 0;
        int height = 0;
        EXPECT_EQ(factory.PeekSize(data.data(), length, width, height), c.answer) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

}  // namespace
