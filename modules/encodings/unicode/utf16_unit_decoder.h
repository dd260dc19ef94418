#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

// UTF-16 of one byte order: whole units are copied as they stand
// (surrogates are not checked). An odd byte at the end of the input is
// consumed and kept, and pairs with the first byte of the next call; a call
// with a null source, which ends the text, turns a kept byte into U+FFFD.
class Utf16UnitDecoder : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) final;
    const char* SourceCharset() const override { return "utf-16"; }

protected:
    explicit Utf16UnitDecoder(bool big_endian) : big_endian_(big_endian) {}

private:
    char16_t Unit(std::uint8_t first, std::uint8_t second) const;

    bool big_endian_;
    bool holding_ = false;
    std::uint8_t held_ = 0;
};

}  // namespace velka
