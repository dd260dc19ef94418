#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The decoder of a format whose decoding is not built yet: it refuses every
// piece of data as invalid, so the image fails as a decode error and no
// picture is made up.
class UnsupportedFormatDecoder final : public ImageDecoder {
public:
    // Nothing is ever reported to the listener.
    explicit UnsupportedFormatDecoder(ImageDecoderListener* listener) { (void)listener; }
    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { (void)listener; }
};

}  // namespace velka
