#include "render/decoders/bmp_decoder_factory.h"

#include <cstdlib>
#include <new>

#include "render/decoders/image_header_bytes.h"
#include "render/decoders/bmp_decoder.h"

namespace velka {

namespace {

constexpr int kSizeEnd = 26;
constexpr std::uint32_t kWindowsHeaderSize = 40;

}  // namespace

ImageDecoder* BmpDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    return new (std::nothrow) BmpDecoder(listener);
}

// Information headers of 40 bytes or more (the Windows header and its later
// versions) hold 32-bit sizes, shorter ones are read as the core header's
// 16-bit ones. A negative height marks rows
// stored top-down: the image is as high as its value.
int BmpDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    if (length < kSizeEnd) return kSniffNeedMore;
    if (ReadLittleEndian32(data + 14) >= kWindowsHeaderSize) {
        auto w = static_cast<std::int32_t>(ReadLittleEndian32(data + 18));
        auto h = static_cast<std::int32_t>(ReadLittleEndian32(data + 22));
        if (w < 0 || h == INT32_MIN) return kSniffNo;
        width = w;
        height = std::abs(h);
    } else {
        width = ReadLittleEndian16(data + 18);
        height = ReadLittleEndian16(data + 20);
    }
    return kSniffYes;
}

int BmpDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < 2) return kSniffNeedMore;
    return data[0] == 'B' && data[1] == 'M' ? kSniffYes : kSniffNo;
}

}  // namespace velka
