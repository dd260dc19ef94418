#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encodings/converters/charset_converter.h"

namespace velka::test {

using Bytes = std::vector<std::uint8_t>;

// Feeds input to a converter in pieces: the piece ends follow the given
// split points (positions in the input, ascending); input a call leaves
// unconsumed is offered again with the next piece. After the last piece,
// empty calls collect what the converter still holds. room is the
// destination size of each call.
Bytes ConvertInPieces(CharsetConverter& converter, const Bytes& input, const std::vector<std::size_t>& splits,
                      int room = 4096);

// The split point lists worth trying for an input of n bytes: whole, every
// single split point, and one byte at a time.
std::vector<std::vector<std::size_t>> SplitPatterns(std::size_t n);

// Helpers for writing expectations.
Bytes HexBytes(const std::string& hex);  // "C3 41" -> {0xC3, 0x41}
Bytes Utf16Bytes(const std::u16string& text);
std::u16string Utf16Text(const Bytes& bytes);
std::string Hex(const Bytes& bytes);

// A table row of a decoding: the bytes, the text they decode to and the
// count of invalid sequences met.
struct DecodeCase {
    const char* charset;
    const char* input;  // hex bytes
    std::u16string expected;
    int invalid;
};

// A table row of an encoding: the text, the bytes it encodes to and the
// count of characters without a code.
struct EncodeCase {
    const char* charset;
    std::u16string input;
    const char* expected;  // hex bytes
    int invalid;
};

}  // namespace velka::test
