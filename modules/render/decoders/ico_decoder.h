#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// Decodes Windows icon files (ICO): it picks one image of the icon
// directory and decodes it in one go once all its bytes are there (it
// consumes nothing before), the AND mask giving transparency. Rows go out
// bottom-up, as they are stored.
class IcoDecoder final : public ImageDecoder {
public:
    explicit IcoDecoder(ImageDecoderListener* listener) : listener_(listener) {}

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    struct Entry {
        int width = 0;
        int height = 0;
        int colour_count = 0;
        int bit_count = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
    };

    // The entry the icon shows: the first, or else the last 16-pixel-high
    // one with at least as many colours or bits as the one chosen before.
    static Entry ChooseEntry(const std::uint8_t* directory, int count);
    // Decodes the chosen entry's image of size bytes: 0 or a negative
    // status.
    [[nodiscard]] int DecodeImage(const Entry& entry, const std::uint8_t* image);

    ImageDecoderListener* listener_;
    bool done_ = false;
    bool size_reported_ = false;
    std::uint32_t row_[256] = {};
};

}  // namespace velka
