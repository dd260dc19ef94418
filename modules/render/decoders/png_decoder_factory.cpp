#include "render/decoders/png_decoder_factory.h"

#include <cstring>
#include <new>

#include "core/records/big_endian.h"
#include "render/decoders/png_decoder.h"

namespace velka {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kSizeEnd = 24;
// Sizes above this are no PNG sizes (and no int).
constexpr std::uint32_t kLargestSide = 0x7FFFFFFF;

}  // namespace

ImageDecoder* PngDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    return new (std::nothrow) PngDecoder(listener);
}

int PngDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    if (length < kSizeEnd) return kSniffNeedMore;
    std::uint32_t w = GetBigEndian(data + 16, 4);
    std::uint32_t h = GetBigEndian(data + 20, 4);
    if (w > kLargestSide || h > kLargestSide) return kSniffNo;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return kSniffYes;
}

// The first byte is not compared: a PNG whose first byte was damaged is
// still recognised (and then rejected by the decoder).
int PngDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < 8) return kSniffNeedMore;
    return std::memcmp(data + 1, kSignature + 1, 7) == 0 ? kSniffYes : kSniffNo;
}

}  // namespace velka
