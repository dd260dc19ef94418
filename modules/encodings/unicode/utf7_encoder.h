#pragma once

#include <cstdint>

#include "encodings/converters/charset_encoder.h"

namespace velka {

// UTF-16 to UTF-7 (RFC 2152). Every call that uses up its input ends with
// the base64 run closed, so each call's output stands alone.
class Utf7Encoder final : public CharsetEncoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return "utf-7"; }
    int ResetShiftState(void* destination) override;
    int LongestCharBytes() const override;

private:
    enum Mode { kDirect, kRunOpen, kRunClosing, kPlusWritten };

    Mode mode_ = kDirect;
    std::uint32_t bits_ = 0;
    int bit_count_ = 0;
};

}  // namespace velka
