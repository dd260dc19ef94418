#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// The JPEG format: data that starts with the start-of-image marker; the size from
// the first start-of-frame marker.
class JpegDecoderFactory final : public ImageDecoderFactory {
public:
    ImageDecoder* CreateDecoder(ImageDecoderListener* listener) override;
    [[nodiscard]] int PeekSize(const std::uint8_t* data, int length, int& width, int& height) override;
    [[nodiscard]] int Sniff(const std::uint8_t* data, int length) override;
};

}  // namespace velka
