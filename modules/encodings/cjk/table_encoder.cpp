/*
 * Encodes UTF-16 unit by unit: ASCII is copied, and the subclass supplies the bytes for the rest.
 * They go to a local buffer first, because their count must be known before room can be tested.
 */
#include "encodings/cjk/table_encoder.h"

#include <cstring>

#include "encodings/converters/encoder_output.h"

namespace velka {

int TableEncoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                          int& read) {
    UnitInput in(source, source_size);
    EncoderOutput out(destination, destination_size);
    for (; in.More(); ++in.at) {
        const char16_t unit = in.Peek();
        if (unit < 0x80) {
            if (!out.Fits(1)) break;
            out.Put(static_cast<std::uint8_t>(unit));
            continue;
        }
        if (joins_pairs_ && IsHighSurrogate(unit) && !pending_high_) {
            pending_high_ = unit;
            continue;
        }
        std::uint8_t bytes[kMaxCharBytes];
        const int length = EncodeUnit(unit, pending_high_, bytes);
        if (!out.Fits(length ? length : 1)) break;
        // Cleared only after the room test: if the loop breaks above, the next call must meet the
        // same unit with the same high surrogate.
        pending_high_ = 0;
        if (length) {
            std::memcpy(out.GetPosition(), bytes, static_cast<std::size_t>(length));
            out.Advance(length);
        } else {
            out.Put('?');
            ++invalid_count_;
        }
    }
    read = in.BytesRead();
    return out.BytesWritten();
}

}  // namespace velka
