#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/images/image_decoder.h"

namespace velka::test {

// A listener that paints the rows it hears into a picture of the frame's
// size (transparent black where no row came), as the image loader does.
class CanvasListener final : public ImageDecoderListener {
public:
    void OnLineReady(const std::uint32_t* row, int row_number, int repeat) override {
        for (int i = 0; i < repeat && row_number + i < height; ++i) {
            if (row_number + i < 0) continue;
            std::copy(row, row + width, Row(row_number + i));
            row_written[static_cast<std::size_t>(row_number + i)] = true;
        }
    }
    int OnSize(int w, int h) override {
        size_width = w;
        size_height = h;
        return 1;
    }
    void OnFrameStart(const ImageFrameInfo& frame) override {
        info = frame;
        width = frame.width;
        height = frame.height;
        pixels.assign(static_cast<std::size_t>(width) * height, 0);
        row_written.assign(static_cast<std::size_t>(height), false);
        ++frames;
    }
    void OnLoopCount(int count) override { (void)count; }
    void OnDone() override { done = true; }

    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    [[nodiscard]] int RowsWritten() const {
        return static_cast<int>(std::count(row_written.begin(), row_written.end(), true));
    }

    int size_width = 0;
    int size_height = 0;
    int width = 0;
    int height = 0;
    int frames = 0;
    bool done = false;
    ImageFrameInfo info;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> row_written;
};

// Feeds the data in pieces of at most `piece` bytes, giving the decoder back
// what it left unconsumed in front of the next piece, as the image loader
// does: the decoder's last answer (negative when it failed).
inline int FeedInPieces(ImageDecoder& decoder, const std::vector<std::uint8_t>& data, std::size_t piece) {
    std::vector<std::uint8_t> pending;
    std::size_t position = 0;
    for (;;) {
        std::size_t count = std::min(piece, data.size() - position);
        pending.insert(pending.end(), data.begin() + static_cast<std::ptrdiff_t>(position),
                       data.begin() + static_cast<std::ptrdiff_t>(position + count));
        position += count;
        int more = position < data.size() ? 1 : 0;
        int answer = decoder.Decode(pending.data(), static_cast<int>(pending.size()), more);
        if (answer < 0 || !more) return answer;
        pending.erase(pending.begin(), pending.end() - std::min<std::ptrdiff_t>(answer, static_cast<std::ptrdiff_t>(pending.size())));
    }
}

}  // namespace velka::test
