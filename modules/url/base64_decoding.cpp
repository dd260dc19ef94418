/*
 * Decodes base64 by shifting six bits per character into an accumulator and taking out a byte
 * whenever eight are there.
 */
#include "url/base64_decoding.h"

#include <cstdint>

#include "encodings/unicode/utf7_base64.h"

namespace velka {

namespace {

bool IsWhiteSpace(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f' || byte == '\v';
}

}  // namespace

std::size_t DecodeBase64(const char* text, std::size_t count, unsigned char* out) {
    std::size_t written = 0;
    std::uint32_t bits = 0;
    int pending = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (IsWhiteSpace(byte)) continue;
        // UTF-7 uses the standard alphabet.
        int value = Utf7Base64Value(byte);
        if (value < 0) break;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out[written++] = static_cast<unsigned char>(bits >> pending);
            // Keeps just the bits not yet written. In "TWE=" the W completes a byte with 4 bits
            // over, the E another with 2 over, and those are dropped at the "=".
            bits &= (1u << pending) - 1;
        }
    }
    return written;
}

}  // namespace velka
