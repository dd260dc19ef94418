#pragma once

#include "encodings/converters/charset_encoder.h"

namespace velka {

// ISO-8859-1 (limit 256) or US-ASCII (limit 128): units below the limit as
// bytes, the full-width forms of ASCII as ASCII, anything else "?".
class Latin1Encoder final : public CharsetEncoder {
public:
    explicit Latin1Encoder(int limit = 256) : limit_(limit) {}

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return limit_ == 128 ? "us-ascii" : "iso-8859-1"; }
    int ResetShiftState(void*) override { return 0; }
    int LongestCharBytes() const override { return 1; }

private:
    int limit_;
};

}  // namespace velka
