/*
 * Picks the UTF-16 byte order from a mark or, without one, from a guess over the first pairs, and
 * makes the matching decoder. Too little source or room asks for another call instead.
 */
#include "encodings/unicode/utf16_decoder.h"

#include <algorithm>
#include <new>

#include "encodings/unicode/utf16_be_decoder.h"
#include "encodings/unicode/utf16_le_decoder.h"

namespace velka {

namespace {
// How far ahead the byte order is guessed when there is no mark.
constexpr int kGuessBytes = 20;
}  // namespace

CharsetDecoder* Utf16Decoder::Choose(const std::uint8_t* source, int source_size, int destination_size,
                                     int& skipped, bool& need_more) const {
    if (source_size < 2 || destination_size < 2) {
        need_more = true;
        return nullptr;
    }
    bool little_endian = true;
    if (source[0] == 0xFE && source[1] == 0xFF) {
        little_endian = false;
        skipped = 2;
    } else if (source[0] == 0xFF && source[1] == 0xFE) {
        skipped = 2;
    } else {
        // Rounded down to whole pairs, at most ten of them.
        const int guess = std::min(source_size, kGuessBytes) & ~1;
        for (int at = 0; at < guess; at += 2) {
            // One pair that is not ASCII settles it: 41 00 42 00 stays little-endian, but AC 20
            // gives big-endian.
            if (source[at] >= 0x80 || source[at + 1] != 0) little_endian = false;
        }
    }
    if (little_endian) return new (std::nothrow) Utf16LeDecoder();
    return new (std::nothrow) Utf16BeDecoder();
}

}  // namespace velka
