/*
 * Copies whole pairs unchanged, as many as both buffers hold; an odd last byte stays unread.
 */
#include "encodings/unicode/utf16_le_decoder.h"

#include <algorithm>
#include <cstring>

namespace velka {

int Utf16LeDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                            int& read) {
    read = std::max(0, std::min(source_size, destination_size) & ~1);
    // The test keeps null pointers away from memcpy when there is nothing to copy.
    if (read > 0) std::memcpy(destination, source, static_cast<std::size_t>(read));
    return read;
}

}  // namespace velka
