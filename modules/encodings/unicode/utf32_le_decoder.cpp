/*
 * Carries little-endian 32-bit units over to UTF-16 from input cut at any byte. Convert first
 * writes a low surrogate left in pending_low_, then completes the unit begun in held_, then reads
 * whole units straight from the input, each through ReadUnit and PutValue. Both leftovers live in
 * the object, so one decoder must see the pieces of one text in order.
 */
#include "encodings/unicode/utf32_le_decoder.h"

#include <algorithm>

#include "encodings/converters/decoder_output.h"

namespace velka {

std::uint32_t Utf32LeDecoder::ReadUnit(const std::uint8_t* bytes) const {
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void Utf32LeDecoder::PutValue(DecoderOutput& out, std::uint32_t value) {
    if (value > 0x10FFFF || IsSurrogate(value)) {
        PutInvalid(out);
    } else {
        pending_low_ = out.PutCodePoint(static_cast<char32_t>(value));
    }
}

int Utf32LeDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                            int& read) {
    const ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    out.FlushPending(pending_low_);
    if (!source && held_count_ > 0 && !pending_low_ && out.HasRoom()) {
        held_count_ = 0;
        PutInvalid(out);
    }
    int at = 0;
    while (!pending_low_ && out.HasRoom()) {
        if (held_count_ > 0) {
            // The bytes kept from the last call complete their unit first.
            const int taken = std::min(kUnitBytes - held_count_, in.size - at);
            std::copy(in.bytes + at, in.bytes + at + taken, held_ + held_count_);
            held_count_ += taken;
            at += taken;
            if (held_count_ < kUnitBytes) break;
            held_count_ = 0;
            PutValue(out, ReadUnit(held_));
        } else if (at + kUnitBytes <= in.size) {
            PutValue(out, ReadUnit(in.bytes + at));
            at += kUnitBytes;
        } else {
            break;
        }
    }
    // A partial unit at the end is consumed and kept for the next call.
    if (held_count_ == 0 && in.size - at < kUnitBytes) {
        // Ten bytes with ample room give two units and two held bytes, and read is 10.
        std::copy(in.bytes + at, in.bytes + in.size, held_);
        held_count_ = in.size - at;
        at = in.size;
    }
    read = at;
    return out.BytesWritten();
}

}  // namespace velka
