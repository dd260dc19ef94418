/*
 * Joins byte pairs into UTF-16 units in the order fixed at construction, carrying an odd byte over
 * in held_ between calls.
 */
#include "encodings/unicode/utf16_unit_decoder.h"

#include <algorithm>

#include "encodings/converters/decoder_output.h"

namespace velka {

char16_t Utf16UnitDecoder::Unit(std::uint8_t first, std::uint8_t second) const {
    return static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first);
}

int Utf16UnitDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    const ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    int at = 0;
    if (!source && holding_ && out.HasRoom()) {
        holding_ = false;
        PutInvalid(out);
    }
    // In little-endian order, a held 41 followed by 00 42 00 gives U+0041 here and U+0042 in the
    // loop.
    if (holding_ && in.size > 0 && out.HasRoom()) {
        out.Put(Unit(held_, in.bytes[0]));
        holding_ = false;
        at = 1;
    }
    while (!holding_ && at + 1 < in.size && out.HasRoom()) {
        out.Put(Unit(in.bytes[at], in.bytes[at + 1]));
        at += 2;
    }
    // A last single byte is taken even when the destination is full, as it needs no room yet. If a
    // byte is still held for lack of room, taking another would overwrite it.
    if (!holding_ && at + 1 == in.size) {
        held_ = in.bytes[at++];
        holding_ = true;
    }
    read = at;
    return out.BytesWritten();
}

}  // namespace velka
