#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

// UTF-7 (RFC 2152) to UTF-16: direct characters as they stand, "+-" as a
// plus sign, and base64 runs of 16-bit units between "+" and "-" (or any
// byte that is not a base64 digit).
class Utf7Decoder final : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "utf-7"; }

private:
    enum Mode { kDirect, kAfterPlus, kBase64 };

    // True when bits are left over at the end of a run that are not zero
    // padding.
    bool HasLeftoverBits() const { return (bits_ & ((1u << bit_count_) - 1)) != 0; }

    Mode mode_ = kDirect;
    std::uint32_t bits_ = 0;
    int bit_count_ = 0;
};

}  // namespace velka
