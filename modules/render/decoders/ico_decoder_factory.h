#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The ICO format: an icon directory header; the size of the icon the
// decoder chooses.
class IcoDecoderFactory final : public ImageDecoderFactory {
public:
    ImageDecoder* CreateDecoder(ImageDecoderListener* listener) override;
    [[nodiscard]] int PeekSize(const std::uint8_t* data, int length, int& width, int& height) override;
    [[nodiscard]] int Sniff(const std::uint8_t* data, int length) override;
};

}  // namespace velka
