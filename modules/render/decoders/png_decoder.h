#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

#include "render/decoders/png_pixels.h"
#include "render/images/image_decoder.h"

namespace velka {

// Decodes PNG images incrementally with its own chunk parser. Every byte
// given is consumed: the image data is inflated as it arrives straight into
// the row being built, and each complete row is unfiltered, converted and
// reported at once, so memory stays at a few rows (plus the picture itself
// for interlaced images, which show each Adam7 pass as blocks that the
// later passes sharpen). Chunk checksums are skipped without comparing
// them; a palette image's data waits for its PLTE chunk.
class PngDecoder final : public ImageDecoder {
public:
    explicit PngDecoder(ImageDecoderListener* listener);
    ~PngDecoder() override;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    enum class State { kHeader, kChunkHeader, kChunkData, kChecksum, kImageEnd };
    enum class Chunk { kImageData, kPalette, kGamma, kTransparency, kOther };

    // Parses the bytes: 0, or a negative status.
    [[nodiscard]] int Parse(const std::uint8_t* data, int length);
    [[nodiscard]] int ReadHeader();
    void BeginChunk();
    [[nodiscard]] int EndChunk();
    // Inflates image data into rows: 0, or a negative status.
    [[nodiscard]] int Inflate(const std::uint8_t* data, int length);
    [[nodiscard]] int CompleteRow();
    [[nodiscard]] int StartFrame();
    // Moves to the next pass that has pixels (the first with -1); done
    // after the last.
    void NextPass();
    void FillBlocks(int pass_row);
    // Reports the rows of the picture that this call changed.
    void ReportTouchedRows();
    [[nodiscard]] int Fail(int status);

    ImageDecoderListener* listener_;
    int status_ = 0;
    bool done_ = false;
    bool frame_started_ = false;
    State state_ = State::kHeader;

    // Bytes of the header, a chunk header or a small chunk gathered so far.
    std::uint8_t gathered_[768] = {};
    int gathered_count_ = 0;
    int gather_target_;
    Chunk chunk_ = Chunk::kOther;
    std::uint32_t chunk_left_ = 0;

    int width_ = 0;
    int height_ = 0;
    int bit_depth_ = 0;
    int colour_type_ = 0;
    bool interlaced_ = false;
    PngPixelConverter converter_;

    z_stream stream_{};
    bool stream_open_ = false;
    bool stream_ended_ = false;
    // Image data of a palette image that arrived before its PLTE chunk.
    std::vector<std::uint8_t> held_data_;

    int pass_ = 0;
    int pass_width_ = 0;
    int pass_rows_ = 0;
    int pass_row_ = 0;
    int row_bytes_ = 0;
    int pixel_distance_ = 1;
    // The row being filled (filter byte first) and the row above it,
    // unfiltered, each with room for the widest row.
    std::unique_ptr<std::uint8_t[]> row_;
    std::unique_ptr<std::uint8_t[]> previous_;
    int row_filled_ = 0;
    std::unique_ptr<std::uint32_t[]> pixels_;
    // The interlaced picture as the passes so far show it.
    std::unique_ptr<std::uint32_t[]> picture_;
    int touched_begin_ = 0;
    int touched_end_ = 0;
};

}  // namespace velka
