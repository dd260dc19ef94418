#pragma once

#include <cstdint>
#include <memory>

#include "render/images/image_decoder.h"

namespace velka {

// Decodes Windows and OS/2 bitmap files (BMP) incrementally: uncompressed
// 1, 4, 8, 16, 24 and 32 bits a pixel, 16-bit bit fields, RLE8 and RLE4.
// Rows go out in the order they are stored: bottom-up, or top-down for a
// negative height. Headers of 40 bytes or more (the Windows header and its
// later versions) hold 32-bit sizes, others are read as the 12-byte core
// header with 3-byte palette entries. 32-bit pixels carry alpha when the
// header's bit fields give the fourth byte to it.
class BmpDecoder final : public ImageDecoder {
public:
    explicit BmpDecoder(ImageDecoderListener* listener) : listener_(listener) {}

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    enum class Step { kFileHeader, kInfoHeader, kMasks, kPalette, kGap, kPixels, kDone };

    // One step over the data from at: the bytes it took, 0 when its data is
    // not all there (need_more set), or a negative status.
    [[nodiscard]] int ReadFileHeader(const std::uint8_t* p, int available, bool& need_more);
    [[nodiscard]] int ReadInfoHeader(const std::uint8_t* p, int available, bool& need_more);
    [[nodiscard]] int CheckHeader() const;
    [[nodiscard]] int ReadMasks(const std::uint8_t* p, int available, bool& need_more);
    [[nodiscard]] int StartFrame();
    [[nodiscard]] int ReadPalette(const std::uint8_t* p, int available, bool& need_more);
    [[nodiscard]] int ReadPlainRows(const std::uint8_t* p, int available);
    [[nodiscard]] int ReadRle(const std::uint8_t* p, int available);
    void ConvertRow(const std::uint8_t* p);
    // Sends the current row and moves to the next: false after the last.
    bool SendRow();
    void FillRow(int end_column, std::uint32_t colour);

    ImageDecoderListener* listener_;
    Step step_ = Step::kFileHeader;
    int status_ = 0;
    bool frame_started_ = false;
    // Bytes of the file consumed so far.
    std::int64_t position_ = 0;

    std::uint32_t file_size_ = 0;
    std::uint32_t pixel_offset_ = 0;
    std::uint32_t header_size_ = 0;
    bool core_header_ = false;
    int width_ = 0;
    int height_ = 0;
    bool top_down_ = false;
    int planes_ = 0;
    int bits_ = 0;
    std::uint32_t compression_ = 0;
    std::uint32_t colours_used_ = 0;
    bool alpha_ = false;
    std::uint32_t red_mask_ = 0x7C00;
    std::uint32_t green_mask_ = 0x03E0;
    std::uint32_t blue_mask_ = 0x001F;

    // Indices past the palette's entries are opaque black.
    std::uint32_t palette_[256] = {};
    int row_ = 0;
    int rows_left_ = 0;
    int column_ = 0;
    std::unique_ptr<std::uint32_t[]> row_buffer_;
};

}  // namespace velka
