#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The BMP format: data that starts with "BM"; the size from the information
// header.
class BmpDecoderFactory final : public ImageDecoderFactory {
public:
    ImageDecoder* CreateDecoder(ImageDecoderListener* listener) override;
    [[nodiscard]] int PeekSize(const std::uint8_t* data, int length, int& width, int& height) override;
    [[nodiscard]] int Sniff(const std::uint8_t* data, int length) override;
};

}  // namespace velka
