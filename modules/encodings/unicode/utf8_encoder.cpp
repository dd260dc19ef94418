/*
 * Turns UTF-16 units into UTF-8, one character at a time. Convert keeps a high surrogate in
 * pending_high_ until the next unit shows whether it has a partner, even if that unit comes in a
 * later call. BytesOfUnit gives the size to test against the room before Put writes, so a
 * character is never cut in half. MeasureBytes follows the same rules without writing.
 */
#include "encodings/unicode/utf8_encoder.h"

#include <cstdint>

#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {

// U+FFFD lies between U+0800 and U+FFFF, hence three bytes.
constexpr int kReplacementBytes = 3;

// Surrogates must be replaced or joined first, as one counted here would pass for a three-byte
// character.
int BytesOfUnit(char16_t unit) {
    if (unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    return 3;
}

// Writes without a room test of its own and returns the place after the last byte. U+00E9 becomes
// C3 A9.
std::uint8_t* Put(std::uint8_t* out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        *out++ = static_cast<std::uint8_t>(code_point);
    } else if (code_point < 0x800) {
        *out++ = static_cast<std::uint8_t>(0xC0 | code_point >> 6);
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        *out++ = static_cast<std::uint8_t>(0xE0 | code_point >> 12);
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
    } else {
        *out++ = static_cast<std::uint8_t>(0xF0 | code_point >> 18);
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point >> 12 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
    }
    return out;
}

}  // namespace

int Utf8Encoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                         int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int units = source_size / 2;
    int used = 0, at = 0;
    while (at < units) {
        const char16_t unit = LoadUnit(in + 2 * at);
        if (pending_high_) {
            // A pair is joined; anything else leaves the high surrogate
            // unpaired: U+FFFD, and the unit is then taken on its own.
            const bool pair = IsLowSurrogate(unit);
            const int size = pair ? 4 : kReplacementBytes;
            // Stopping here keeps pending_high_, and the current unit stays unread, so the next
            // call decides again.
            if (used + size > destination_size) break;
            // D83D and DE00 give 0x10000 + 0xF600, which is U+1F600.
            const std::uint32_t code_point =
                pair ? 0x10000 + ((pending_high_ - 0xD800u) << 10 | (unit - 0xDC00u)) : kReplacementCharacter;
            used = static_cast<int>(Put(out + used, code_point) - out);
            pending_high_ = 0;
            if (pair) ++at;
            continue;
        }
        if (IsHighSurrogate(unit)) {
            // The unit counts as read although nothing is written for it yet.
            pending_high_ = unit;
            ++at;
            continue;
        }
        const char16_t character = IsLowSurrogate(unit) ? kReplacementCharacter : unit;
        if (used + BytesOfUnit(character) > destination_size) break;
        used = static_cast<int>(Put(out + used, character) - out);
        ++at;
    }
    read = at * 2;
    return used;
}

int Utf8Encoder::MeasureBytes(const void* source, int source_size) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    const int units = source_size / 2;
    int total = 0;
    bool pending_high = false;
    for (int at = 0; at < units; ++at) {
        const char16_t unit = LoadUnit(in + 2 * at);
        if (pending_high) {
            pending_high = false;
            if (IsLowSurrogate(unit)) {
                total += 4;
                continue;
            }
            // No continue here: the unit after the lone high surrogate is counted too, so D83D and
            // "a" make 3 + 1 bytes.
            total += kReplacementBytes;
        }
        if (IsHighSurrogate(unit)) {
            pending_high = true;
        } else {
            total += IsLowSurrogate(unit) ? kReplacementBytes : BytesOfUnit(unit);
        }
    }
    // A high surrogate at the very end is kept for a next call that a
    // measured text never has: it writes nothing.
    return total;
}

}  // namespace velka
