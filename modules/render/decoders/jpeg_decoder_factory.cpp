#include "render/decoders/jpeg_decoder_factory.h"

#include <new>

#include "core/records/big_endian.h"
#include "render/decoders/jpeg_decoder.h"

namespace velka {

namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;

// Start-of-frame markers: 0xC0 to 0xCF except the Huffman table (0xC4),
// the reserved 0xC8 and the arithmetic coding conditions (0xCC).
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

ImageDecoder* JpegDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    return new (std::nothrow) JpegDecoder(listener);
}

// A scan over the markers up to the first frame header; it never rejects
// the data, it only needs more of it.
int JpegDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    const int end = length - 7;
    int at = 0;
    while (at < end) {
        while (at < end && data[at] != kMarkerPrefix) ++at;
        while (at < end && data[at] == kMarkerPrefix) ++at;
        if (at >= end) break;
        std::uint8_t marker = data[at];
        if (marker == kStartOfImage) {
            ++at;
        } else if (IsStartOfFrame(marker)) {
            height = static_cast<int>(GetBigEndian(data + at + 4, 2));
            width = static_cast<int>(GetBigEndian(data + at + 6, 2));
            return kSniffYes;
        } else {
            at += static_cast<int>(GetBigEndian(data + at + 1, 2)) + 1;
        }
    }
    return kSniffNeedMore;
}

int JpegDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < 2) return kSniffNeedMore;
    return data[0] == kMarkerPrefix && data[1] == kStartOfImage ? kSniffYes : kSniffNo;
}

}  // namespace velka
