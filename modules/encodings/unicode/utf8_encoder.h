#pragma once

#include "encodings/converters/charset_encoder.h"

namespace velka {

// UTF-16 to UTF-8. A surrogate pair split between two calls is joined; an
// unpaired surrogate becomes U+FFFD (EF BF BD) without raising the invalid
// count.
class Utf8Encoder final : public CharsetEncoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return "utf-8"; }
    int ResetShiftState(void*) override { return 0; }
    // An unpaired high surrogate followed by another character writes U+FFFD
    // and that character: up to 6 bytes.
    int LongestCharBytes() const override { return pending_high_ ? 6 : 3; }

    // The bytes Convert writes for the text from a fresh state.
    static int MeasureBytes(const void* source, int source_size);

private:
    char16_t pending_high_ = 0;
};

}  // namespace velka
