/*
 * Writes direct characters as they stand and packs the others into base64 runs. One loop steps
 * through the modes, and each step tests its room before it writes or takes a unit, so Convert can
 * stop at any point and go on from mode_, bits_ and bit_count_ in the next call. ResetShiftState
 * runs the same loop with no input to finish what is open.
 */
#include "encodings/unicode/utf7_encoder.h"

#include "encodings/converters/utf16_units.h"
#include "encodings/unicode/utf7_base64.h"

namespace velka {

namespace {

// Characters written as themselves: all of ASCII but "+", backslash and "~".
bool IsDirect(char16_t unit) {
    return unit < 0x80 && unit != u'+' && unit != u'\\' && unit != u'~';
}

}  // namespace

int Utf7Encoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                         int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int units = source_size / 2;
    int used = 0, at = 0;
    auto room = [&](int bytes) { return used + bytes <= destination_size; };
    for (;;) {
        if (mode_ == kPlusWritten) {
            if (!room(1)) break;
            out[used++] = '-';
            mode_ = kDirect;
            continue;
        }
        if (mode_ == kRunClosing) {
            // The last bits, padded with zeros to a whole digit, then "-".
            if (!room(1)) break;
            // Four bits left are shifted up by two to make a digit. Clearing the count sends the
            // next pass to the "-", which needs its own byte of room.
            if (bit_count_ > 0) {
                out[used++] =
                    static_cast<std::uint8_t>(kUtf7Base64Digits[(bits_ << (6 - bit_count_)) & 0x3F]);
                bit_count_ = 0;
                bits_ = 0;
                continue;
            }
            out[used++] = '-';
            mode_ = kDirect;
            continue;
        }
        if (mode_ == kRunOpen) {
            if (at == units || IsDirect(LoadUnit(in + 2 * at))) {
                mode_ = kRunClosing;
                continue;
            }
            // The unit is taken only when all its whole digits fit.
            const int digits = (bit_count_ + 16) / 6;
            // With 4 bits waiting, a unit makes 20: three digits, and 2 bits stay.
            if (!room(digits)) break;
            bits_ = bits_ << 16 | LoadUnit(in + 2 * at++);
            bit_count_ += 16;
            while (bit_count_ >= 6) {
                bit_count_ -= 6;
                out[used++] = static_cast<std::uint8_t>(kUtf7Base64Digits[(bits_ >> bit_count_) & 0x3F]);
            }
            bits_ &= (1u << bit_count_) - 1;
            continue;
        }
        if (at == units || !room(1)) break;
        const char16_t unit = LoadUnit(in + 2 * at);
        if (unit == u'+') {
            // "+-"; with room for the "+" only, the "-" follows next time.
            out[used++] = '+';
            ++at;
            mode_ = kPlusWritten;
        } else if (IsDirect(unit)) {
            out[used++] = static_cast<std::uint8_t>(unit);
            ++at;
        } else {
            out[used++] = '+';
            // The unit is not taken here; the next pass encodes it in the open run.
            mode_ = kRunOpen;
            bits_ = 0;
            bit_count_ = 0;
        }
    }
    read = at * 2;
    return used;
}

int Utf7Encoder::ResetShiftState(void* destination) {
    int needed = 0;
    if (mode_ == kRunOpen || mode_ == kRunClosing) {
        // An open run needs at most one padded digit and the "-"; with no bits waiting, Convert
        // writes one byte less than this.
        needed = bit_count_ / 6 + 2;
    } else if (mode_ == kPlusWritten) {
        needed = 1;
    }
    if (!destination) return needed;
    int read = 0;
    return Convert(nullptr, 0, destination, needed, read);
}

int Utf7Encoder::LongestCharBytes() const {
    // With 4 bits waiting in an open run, a unit gives three digits, a padded one and the "-": 5
    // bytes.
    if (mode_ == kRunOpen || mode_ == kRunClosing) return bit_count_ < 3 ? 4 : bit_count_ / 6 + 5;
    if (mode_ == kPlusWritten) return 6;
    return 5;
}

}  // namespace velka
