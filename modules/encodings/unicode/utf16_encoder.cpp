/*
 * Copies UTF-16 bytes through unchanged, after a byte-order mark that is written once until it is
 * armed again.
 */
#include "encodings/unicode/utf16_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velka {

int Utf16Encoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                          int& read) {
    read = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    int written = 0;
    if (mark_armed_) {
        // The mark stays armed and no source is read, so a later call with room still begins with
        // it.
        if (destination_size < 2) return 0;
        out[0] = 0xFF;
        out[1] = 0xFE;
        mark_armed_ = false;
        written = 2;
    }
    // The mark's two bytes come off the room: a destination of 10 takes at most 8 source bytes.
    read = std::max(0, std::min(source_size, destination_size - written));
    if (read > 0) std::memcpy(out + written, source, static_cast<std::size_t>(read));
    return written + read;
}

}  // namespace velka
