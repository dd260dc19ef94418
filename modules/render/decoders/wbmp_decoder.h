#pragma once

#include <cstdint>
#include <memory>

#include "render/images/image_decoder.h"

namespace velka {

// The top bit of a byte of a WBMP multi-byte field: more bytes follow.
inline constexpr std::uint8_t kWbmpMoreBytes = 0x80;

// Decodes wireless bitmaps of type 0 (one bit a pixel, rows padded to whole
// bytes) incrementally: set bits are white and come out fully transparent,
// clear bits opaque black, so the picture shows as black on whatever lies
// behind it.
class WbmpDecoder final : public ImageDecoder {
public:
    explicit WbmpDecoder(ImageDecoderListener* listener) : listener_(listener) {}

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    enum class Field { kType, kFixedHeader, kWidth, kHeight, kPixels };

    // Takes one header byte: 0, or a negative status once the header is
    // complete and the frame cannot start.
    [[nodiscard]] int ReadHeaderByte(std::uint8_t byte);
    [[nodiscard]] int StartFrame();
    void ReadPixelByte(std::uint8_t byte);

    ImageDecoderListener* listener_;
    Field field_ = Field::kType;
    std::uint32_t value_ = 0;
    bool unsupported_type_ = false;
    bool done_ = false;
    int width_ = 0;
    int height_ = 0;
    int row_ = 0;
    int column_ = 0;
    std::unique_ptr<std::uint32_t[]> row_buffer_;
};

}  // namespace velka
