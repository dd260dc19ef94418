#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/images/image_decoder.h"

namespace velka::test {

// A fixture file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t Fnv(const std::uint32_t* pixels, int count) {
    std::uint32_t hash = 0x811C9DC5;
    for (int i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixels[i] >> shift) & 0xFF;
            hash *= 0x01000193;
        }
    return hash;
}

// Writes every listener call as a line of the fixtures' report format.
class ReportListener final : public ImageDecoderListener {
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
    void OnFrameStart(const ImageFrameInfo& info) override {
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
// back what it left unconsumed in front of the next piece, as the image
// loader does; the listener's report, with "error STATUS" when the decoder
// failed.
inline std::string DecodeInPieces(ImageDecoder& decoder, ReportListener& listener,
                                  const std::vector<std::uint8_t>& data, std::size_t piece) {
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

}  // namespace velka::test
