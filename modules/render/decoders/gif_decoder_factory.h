#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The GIF format: "GIF", two digits and a letter; the size of the logical
// screen as the first frame may enlarge it.
class GifDecoderFactory final : public ImageDecoderFactory {
public:
    ImageDecoder* CreateDecoder(ImageDecoderListener* listener) override;
    [[nodiscard]] int PeekSize(const std::uint8_t* data, int length, int& width, int& height) override;
    [[nodiscard]] int Sniff(const std::uint8_t* data, int length) override;
};

}  // namespace velka
