/*
 * Turns big-endian units into little-endian ones by swapping the bytes of each whole pair.
 */
#include "encodings/unicode/utf16_be_decoder.h"

#include <algorithm>
#include <cstdint>

namespace velka {

int Utf16BeDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                            int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    // Five source bytes with room for eight give 4, leaving the fifth unread; negative sizes give
    // 0.
    read = std::max(0, std::min(source_size, destination_size) & ~1);
    for (int at = 0; at < read; at += 2) {
        // The buffers must not be the same: this store would overwrite the byte the next one
        // reads.
        out[at] = in[at + 1];
        out[at + 1] = in[at];
    }
    return read;
}

}  // namespace velka
