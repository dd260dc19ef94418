#pragma once

#include "encodings/converters/charset_encoder.h"

namespace velka {

// UTF-16 output: the system's little-endian units, preceded once by the
// byte-order mark FF FE.
class Utf16Encoder final : public CharsetEncoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return "utf-16"; }
    // Arms the byte-order mark again; writes nothing.
    int ResetShiftState(void*) override {
        mark_armed_ = true;
        return 0;
    }
    int LongestCharBytes() const override { return 2; }

private:
    bool mark_armed_ = true;
};

}  // namespace velka
