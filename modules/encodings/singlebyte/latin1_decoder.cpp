/*
 * Widens each source byte to one UTF-16 unit.
 */
#include "encodings/singlebyte/latin1_decoder.h"

#include <algorithm>
#include <cstdint>

#include "encodings/converters/utf16_units.h"

namespace velka {

int Latin1Decoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                           int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    // The smaller side decides: 10 source bytes and room for 7 give 3 units, and the odd output
    // byte stays unused.
    read = std::max(0, std::min(source_size, destination_size / 2));
    for (int at = 0; at < read; ++at) StoreUnit(out + 2 * at, in[at]);
    return read * 2;
}

}  // namespace velka
