#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

// UTF-8 to UTF-16. Overlong forms, surrogates, values above U+10FFFF and
// every 5- and 6-byte form give one U+FFFD each; a broken sequence gives
// U+FFFD and the byte that broke it starts the next character.
class Utf8Decoder final : public CharsetDecoder {
public:
    // With a null destination nothing is written: the answer is the number
    // of bytes decoding would need (destination_size then limits that
    // count) and the decoder's state is left as it was.
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "utf-8"; }

private:
    struct State {
        int remaining = -1;        // continuation bytes still expected, -1 between characters
        int length_class = 0;      // 0-4: sequences of 2 to 6 bytes
        std::uint32_t value = 0;   // bits gathered so far
        char16_t pending_low = 0;  // second half of a pair that did not fit
    };
    int Measure(const std::uint8_t* source, int source_size, int limit, int& read) const;

    State state_;
};

}  // namespace velka
