#include "render/decoders/wbmp_decoder_factory.h"

#include <new>

#include "render/decoders/wbmp_decoder.h"

namespace velka {

namespace {

// Reads a multi-byte integer (seven bits a byte, most significant group
// first, the top bit set while more bytes follow) at offset: false when the
// data ends first. Values past 32 bits are kept from growing further.
bool ReadMultiByte(const std::uint8_t* data, int length, int& offset, std::uint32_t& value) {
    value = 0;
    while (offset < length) {
        std::uint8_t byte = data[offset++];
        if (value < (1U << 24)) value = (value << 7) | (byte & 0x7F);
        if (!(byte & kWbmpMoreBytes)) return true;
    }
    return false;
}

}  // namespace

ImageDecoder* WbmpDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    return new (std::nothrow) WbmpDecoder(listener);
}

int WbmpDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    int offset = 0;
    std::uint32_t type = 0;
    if (!ReadMultiByte(data, length, offset, type)) return kSniffNeedMore;
    if (type != 0) return kSniffNo;
    // The fixed header: up to and including its first byte without the top
    // bit.
    while (offset < length && (data[offset] & kWbmpMoreBytes)) ++offset;
    if (offset >= length) return kSniffNeedMore;
    ++offset;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    if (!ReadMultiByte(data, length, offset, w) || !ReadMultiByte(data, length, offset, h)) return kSniffNeedMore;
    // One more byte must follow the height before the answer.
    if (offset >= length) return kSniffNeedMore;
    if (w == 0 || h == 0) return kSniffNo;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return kSniffYes;
}

int WbmpDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < 2) return kSniffNeedMore;
    return data[0] == 0 && data[1] == 0 ? kSniffYes : kSniffNo;
}

}  // namespace velka
