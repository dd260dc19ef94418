/*
 * Walks the input byte by byte as a small state machine: mode_ tells direct text, the byte right
 * after a "+" and a base64 run apart. In a run, digits gather in bits_ until a 16-bit unit can be
 * written. The mode and the gathered bits stay in the object, so a run may be cut anywhere between
 * two calls.
 */
#include "encodings/unicode/utf7_decoder.h"

#include "encodings/converters/utf16_units.h"
#include "encodings/unicode/utf7_base64.h"

namespace velka {

int Utf7Decoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                         int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int room = destination_size / 2;
    int written = 0, at = 0;
    // No byte writes more than one unit, so one room test per byte is enough.
    for (; at < source_size && written < room; ++at) {
        const std::uint8_t byte = in[at];
        if (byte >= 0x80) {
            ++invalid_count_;
            StoreUnit(out + 2 * written++, kReplacementCharacter);
            continue;
        }
        if (mode_ == kDirect) {
            if (byte == '+') {
                mode_ = kAfterPlus;
                bits_ = 0;
                bit_count_ = 0;
            } else {
                StoreUnit(out + 2 * written++, byte);
            }
            continue;
        }
        if (byte == '-') {
            if (mode_ == kAfterPlus) {
                StoreUnit(out + 2 * written++, u'+');
            } else if (HasLeftoverBits()) {
                ++invalid_count_;
                StoreUnit(out + 2 * written++, kReplacementCharacter);
            }
            mode_ = kDirect;
            continue;
        }
        const int digit = Utf7Base64Value(byte);
        if (digit < 0) {
            // Any other byte ends the run and stands for itself.
            if (HasLeftoverBits()) ++invalid_count_;
            mode_ = kDirect;
            StoreUnit(out + 2 * written++, byte);
            continue;
        }
        mode_ = kBase64;
        bits_ = bits_ << 6 | static_cast<std::uint32_t>(digit);
        bit_count_ += 6;
        // The digits A, G, E (0, 6, 4) gather 18 bits of value 388; shifting out 2 gives 97, the
        // letter a, and leaves two zero bits as padding.
        if (bit_count_ >= 16) {
            bit_count_ -= 16;
            StoreUnit(out + 2 * written++, static_cast<char16_t>(bits_ >> bit_count_));
            bits_ &= (1u << bit_count_) - 1;
        }
    }
    read = at;
    return written * 2;
}

}  // namespace velka
