/*
 * Chooses between the two UTF-32 byte orders and makes the decoder for the one chosen. A mark
 * decides at once; otherwise the first units are read both ways and the scores compared.
 */
#include "encodings/unicode/utf32_decoder.h"

#include <algorithm>
#include <new>

#include "encodings/unicode/utf32_be_decoder.h"

namespace velka {

namespace {

constexpr int kScoredUnits = 10;

// How plausible a value is as a character: 2 for most of the BMP, 1 for
// the rest of Unicode, 0 for anything larger.
int Score(std::uint32_t value) {
    // Surrogate values also score 2; 0xFFFE and 0xFFFF score 1.
    if (value < 0xFFFE) return 2;
    return value <= 0x10FFFF ? 1 : 0;
}

std::uint32_t Little(const std::uint8_t* bytes) {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t Big(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

}  // namespace

CharsetDecoder* Utf32Decoder::Choose(const std::uint8_t* source, int source_size, int, int& skipped,
                                     bool& need_more) const {
    if (source_size < 4) {
        need_more = true;
        return nullptr;
    }
    bool little_endian;
    if (Big(source) == 0xFEFF) {
        little_endian = false;
        skipped = 4;
    } else if (Little(source) == 0xFEFF) {
        little_endian = true;
        skipped = 4;
    } else {
        // Positive favours little-endian. 41 00 00 00 reads as 0x41 or 0x41000000 and adds 2 - 0;
        // 00 00 00 41 adds 0 - 2.
        int score = 0;
        const int units = std::min(source_size / 4, kScoredUnits);
        for (int at = 0; at < units; ++at)
            score += Score(Little(source + 4 * at)) - Score(Big(source + 4 * at));
        // A tie goes to big-endian.
        little_endian = score >= 1;
    }
    if (little_endian) return new (std::nothrow) Utf32LeDecoder();
    return new (std::nothrow) Utf32BeDecoder();
}

}  // namespace velka
