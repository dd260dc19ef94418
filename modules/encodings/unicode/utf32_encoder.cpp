/*
 * Widens UTF-16 units to four little-endian bytes each and joins surrogate pairs into one value. A
 * high surrogate is read without output and waits in pending_high_, even across calls, until the
 * next unit shows whether it is paired.
 */
#include "encodings/unicode/utf32_encoder.h"

#include <cstdint>

#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {
void PutLittle(std::uint8_t* out, std::uint32_t value) {
    for (int at = 0; at < 4; ++at) out[at] = static_cast<std::uint8_t>(value >> (8 * at));
}
}  // namespace

int Utf32Encoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                          int& read) {
    read = 0;
    // Nothing is read or written without room for one value, and the mark stays armed.
    if (destination_size < 4) return 0;
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    int used = 0;
    if (mark_armed_) {
        PutLittle(out, 0xFEFF);
        mark_armed_ = false;
        used = 4;
    }
    const int units = source_size / 2;
    int at = 0;
    // Room is checked before each unit, so a unit is never consumed when its output would not fit.
    while (at < units && used + 4 <= destination_size) {
        const char16_t unit = LoadUnit(in + 2 * at);
        if (pending_high_) {
            // A pair is joined; anything else leaves the high surrogate
            // unpaired: U+FFFD, and the unit is then taken on its own.
            if (IsLowSurrogate(unit)) {
                // D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
                PutLittle(out + used, 0x10000 + ((pending_high_ - 0xD800u) << 10 | (unit - 0xDC00u)));
                ++at;
            } else {
                ++invalid_count_;
                PutLittle(out + used, kReplacementCharacter);
            }
            used += 4;
            pending_high_ = 0;
            // After an unpaired high surrogate, at has not moved: D83D 0041 gives U+FFFD here and
            // U+0041 on the next turn, if there is room.
            continue;
        }
        ++at;
        if (IsHighSurrogate(unit)) {
            pending_high_ = unit;
            continue;
        }
        if (IsLowSurrogate(unit)) ++invalid_count_;
        PutLittle(out + used, IsLowSurrogate(unit) ? kReplacementCharacter : unit);
        used += 4;
    }
    // Counts a waiting high surrogate as read, but not an odd last byte.
    read = at * 2;
    return used;
}

}  // namespace velka
