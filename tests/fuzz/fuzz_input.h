#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velka::fuzz {

// Splits a fuzz input into data and choices: data is taken from the front,
// choices (sizes, selectors) from the back, so a seed file reads as the text
// it holds with a few choice bytes at its end. Once the input is used up,
// every choice is 0 and every piece of data empty.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Remaining() const { return size_; }
    // A number from 0 to max, from as many bytes of the back as max needs.
    unsigned TakeChoice(unsigned max);
    // True or false from one byte of the back.
    bool TakeFlag() { return TakeChoice(1) != 0; }
    // Up to count choice bytes of the back, the last byte first.
    std::vector<std::uint8_t> TakeChoices(std::size_t count);
    // Up to count bytes of the front.
    std::vector<std::uint8_t> TakeBytes(std::size_t count);
    // Everything left.
    std::vector<std::uint8_t> TakeRest() { return TakeBytes(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Widens UTF-8 the way a lenient decoder would, so that targets over decoded
// text see every UTF-16 unit: well-formed sequences of up to three bytes give
// their unit (encoded surrogates included, so lone halves reach the parser),
// four-byte sequences a surrogate pair, and any other byte the Latin-1
// character of its value.
std::u16string WidenUtf8(const std::vector<std::uint8_t>& bytes);

// Sizes for feeding a text of total units in pieces, from choice bytes
// taken earlier: the whole text at once when there are none or the first is
// 0, else pieces of 1 + choice % max_piece units, the choices used in turn.
std::vector<std::size_t> PieceSizes(const std::vector<std::uint8_t>& choices, std::size_t total, unsigned max_piece);

}  // namespace velka::fuzz
