#pragma once

#include <cstdint>

#include "encodings/converters/utf16_units.h"

namespace velka {

// The destination of one decoder call: whole UTF-16 units up to its room.
// Characters beyond the BMP are written as surrogate pairs; when only the
// high surrogate fits, the low one is handed back to be kept pending.
class DecoderOutput {
public:
    DecoderOutput(void* destination, int destination_size)
        : out_(static_cast<std::uint8_t*>(destination)), room_(destination_size > 0 ? destination_size / 2 : 0) {}

    bool HasRoom() const { return count_ < room_; }
    void Put(char16_t unit) { StoreUnit(out_ + 2 * count_++, unit); }
    // Writes a code point; answers the low surrogate that did not fit, or 0.
    char16_t PutCodePoint(char32_t code_point) {
        if (code_point < 0x10000) {
            Put(static_cast<char16_t>(code_point));
            return 0;
        }
        const char32_t offset = code_point - 0x10000;
        Put(static_cast<char16_t>(0xD800 | offset >> 10));
        const auto low = static_cast<char16_t>(0xDC00 | (offset & 0x3FF));
        if (!HasRoom()) return low;
        Put(low);
        return 0;
    }
    // Writes a unit kept pending by an earlier call, if any and if it fits.
    void FlushPending(char16_t& pending) {
        if (pending && HasRoom()) {
            Put(pending);
            pending = 0;
        }
    }
    int BytesWritten() const { return count_ * 2; }

private:
    std::uint8_t* out_;
    int room_;
    int count_ = 0;
};

// The source of one converter call as bytes, with what it consumed.
struct ByteInput {
    ByteInput(const void* source, int source_size)
        : bytes(static_cast<const std::uint8_t*>(source)), size(source_size > 0 ? source_size : 0) {}

    bool More() const { return at < size; }
    std::uint8_t Next() { return bytes[at++]; }

    const std::uint8_t* bytes;
    int size;
    int at = 0;
};

}  // namespace velka
