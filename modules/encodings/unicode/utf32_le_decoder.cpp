#include "encodings/unicode/utf32_le_decoder.h"

#include "encodings/converters/utf16_units.h"

namespace velka {

std::uint32_t Utf32LeDecoder::ReadUnit(const std::uint8_t* bytes) const {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

int Utf32LeDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                            int& read) {
    read = 0;
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int room = destination_size / 2;
    int written = 0;
    if (pending_low_ && room > 0) {
        StoreUnit(out, pending_low_);
        pending_low_ = 0;
        written = 1;
    }
    int at = 0;
    while (!pending_low_ && at + 4 <= source_size && written < room) {
        const std::uint32_t value = ReadUnit(in + at);
        at += 4;
        if (value > 0x10FFFF || IsSurrogate(value)) {
            ++invalid_count_;
            StoreUnit(out + 2 * written++, kReplacementCharacter);
        } else if (value >= 0x10000) {
            StoreUnit(out + 2 * written++, static_cast<char16_t>(0xD800 | (value - 0x10000) >> 10));
            const auto low = static_cast<char16_t>(0xDC00 | (value & 0x3FF));
            if (written < room) {
                StoreUnit(out + 2 * written++, low);
            } else {
                pending_low_ = low;
            }
        } else {
            StoreUnit(out + 2 * written++, static_cast<char16_t>(value));
        }
    }
    read = at;
    return written * 2;
}

}  // namespace velka
