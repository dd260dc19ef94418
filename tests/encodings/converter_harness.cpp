/*
 * Drives a converter through repeated calls and turns bytes, hex and UTF-16 text into each other
 * for the tests. ConvertInPieces keeps the input position between calls, so bytes left unread are
 * offered again together with the next piece. The text helpers fix UTF-16 as little-endian on both
 * sides.
 */
#include "converter_harness.h"

#include <cstdio>
#include <sstream>

namespace velka::test {

Bytes ConvertInPieces(CharsetConverter& converter, const Bytes& input, const std::vector<std::size_t>& splits,
                      int room) {
    Bytes output, buffer(static_cast<std::size_t>(room));
    std::size_t position = 0;
    std::vector<std::size_t> ends = splits;
    // The end of the input is the last split, so an empty list means one piece.
    ends.push_back(input.size());
    for (std::size_t end : ends) {
        // Repeat while the converter makes progress on the input so far.
        for (int guard = 0; guard < 1000000; ++guard) {
            int read = 0;
            int written = converter.Convert(input.data() + position, static_cast<int>(end - position),
                                            buffer.data(), room, read);
            // A negative result ends the run, and the output gathered so far is returned.
            if (written < 0) return output;
            output.insert(output.end(), buffer.begin(), buffer.begin() + written);
            position += static_cast<std::size_t>(read);
            // Both must be zero: a call may read without writing, or write held output without
            // reading.
            if (read == 0 && written == 0) break;
        }
    }
    return output;
}

std::vector<std::vector<std::size_t>> SplitPatterns(std::size_t n) {
    std::vector<std::vector<std::size_t>> patterns = {{}};
    std::vector<std::size_t> every;
    for (std::size_t at = 1; at < n; ++at) {
        patterns.push_back({at});
        every.push_back(at);
    }
    // For n = 2 this list would repeat {1}; for n = 3 it adds {1, 2}.
    if (n > 2) patterns.push_back(every);
    return patterns;
}

// Stops at the first token that is not hex and keeps the low eight bits of each value.
Bytes HexBytes(const std::string& hex) {
    Bytes bytes;
    std::istringstream stream(hex);
    unsigned value;
    while (stream >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// Low byte first: U+20AC becomes AC 20.
Bytes Utf16Bytes(const std::u16string& text) {
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string Utf16Text(const Bytes& bytes) {
    std::u16string text;
    // An odd last byte is dropped, so five bytes give two units.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        text.push_back(static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8));
    return text;
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    // Two digits, a space and the terminating zero.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    // Removes the last space; pop_back on an empty string would be undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace velka::test
