#pragma once

#include <cstdint>

#include "encodings/converters/charset_encoder.h"

namespace velka {

// What the stateless CJK encoders share: ASCII as one byte, every other
// unit as the bytes its subclass finds for it, "?" (counted) when there are
// none. An encoder that joins surrogate pairs keeps a high surrogate
// pending, also across calls, and hands it to its subclass with the next
// non-ASCII unit; the two then give one character or one "?".
class TableEncoder : public CharsetEncoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) final;
    int ResetShiftState(void*) override { return 0; }

protected:
    static constexpr int kMaxCharBytes = 4;

    explicit TableEncoder(bool joins_pairs) : joins_pairs_(joins_pairs) {}

    // Writes the bytes of a unit (after a pending high surrogate, or 0) and
    // answers their count; 0 when it has none.
    virtual int EncodeUnit(char16_t unit, char16_t pending_high, std::uint8_t* bytes) const = 0;

    // Writes a two-byte code; answers 2, or 0 for the code 0.
    static int PutCode(std::uint16_t code, std::uint8_t* bytes) {
        if (!code) return 0;
        bytes[0] = static_cast<std::uint8_t>(code >> 8);
        bytes[1] = static_cast<std::uint8_t>(code);
        return 2;
    }

private:
    bool joins_pairs_;
    char16_t pending_high_ = 0;
};

}  // namespace velka
