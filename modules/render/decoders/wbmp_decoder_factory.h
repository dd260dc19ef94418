#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The WBMP format: type 0 with a zero fixed header; the size from its two
// multi-byte integers.
class WbmpDecoderFactory final : public ImageDecoderFactory {
public:
    ImageDecoder* CreateDecoder(ImageDecoderListener* listener) override;
    [[nodiscard]] int PeekSize(const std::uint8_t* data, int length, int& width, int& height) override;
    [[nodiscard]] int Sniff(const std::uint8_t* data, int length) override;
};

}  // namespace velka
