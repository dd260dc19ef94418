/*
 * Converts between UTF-8 and UTF-16 in single forward passes that can either write or just count.
 * Decoding reads a lead byte, gathers its continuation bytes, checks the value and puts units into
 * a sink; encoding joins surrogate pairs, works out the size and then writes the bytes. Counting
 * and writing run the same code, so a measured size matches a later write of the same input.
 * Neither direction adds a terminator of its own.
 */
#include "core/text/utf8_codec.h"

#include <cstdint>

namespace velka {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Smallest value each sequence length may carry (by continuation count 1..5);
// anything below is an overlong form.
constexpr std::uint32_t kMinimumValue[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// Counts every unit and stores it only when there is a destination, which lets the decoder measure
// and write with one loop.
class UnitSink {
public:
    explicit UnitSink(char16_t* destination) : destination_(destination) {}
    void Put(char16_t unit) {
        if (destination_) destination_[count_] = unit;
        ++count_;
    }
    void PutCodePoint(std::uint32_t value) {
        if (value >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its top bits 0x3D give 0xD83D and its low ten bits 0x200
            // give 0xDE00. The value must not exceed 0x10FFFF, or the top part would spill out of
            // its ten bits.
            value -= 0x10000;
            Put(static_cast<char16_t>(0xD800 | (value >> 10)));
            Put(static_cast<char16_t>(0xDC00 | (value & 0x3FF)));
        } else {
            Put(static_cast<char16_t>(value));
        }
    }
    int Count() const { return count_; }

private:
    char16_t* destination_;
    int count_ = 0;
};

// Continuation bytes that follow a lead byte, with the lead's value bits;
// -1 for a byte that cannot start a character.
int ContinuationCount(std::uint8_t lead, std::uint32_t& value) {
    if (lead < 0x80) { value = lead; return 0; }
    if (lead < 0xC0) return -1;
    if (lead < 0xE0) { value = lead & 0x1F; return 1; }
    if (lead < 0xF0) { value = lead & 0x0F; return 2; }
    if (lead < 0xF8) { value = lead & 0x07; return 3; }
    // Sequences of five and six bytes cannot give a valid value, but they are still measured so
    // that a complete one is replaced once, not byte by byte. Six bytes carry at most 31 bits,
    // which fits the value.
    if (lead < 0xFC) { value = lead & 0x03; return 4; }
    if (lead < 0xFE) { value = lead & 0x01; return 5; }
    return -1;
}

// For units outside the surrogate range; the encoder sorts out surrogates before calling this.
int Utf8Length(char16_t unit) {
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// Must write exactly as many bytes as the encoder counted for the value. U+20AC becomes 0xE2,
// 0x82, 0xAC.
void PutUtf8(std::uint32_t value, char* out) {
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
    } else if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out[0] = static_cast<char>(0xF0 | (value >> 18));
        out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (value & 0x3F));
    }
}

}  // namespace

int DecodeUtf8(const char* bytes, int length, char16_t* destination, int* invalid) {
    UnitSink sink(destination);
    int replaced = 0;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes);
    int i = 0;
    while (i < length) {
        std::uint32_t value = 0;
        int more = ContinuationCount(in[i], value);
        if (more < 0) {
            sink.Put(kReplacement);
            ++replaced;
            ++i;
            continue;
        }
        int taken = 0;
        // For the bytes E2 82 41 this takes one of two continuations and stops at 41. The index
        // then moves by 2, one U+FFFD is put, and 41 is decoded as "A".
        while (taken < more && i + 1 + taken < length && (in[i + 1 + taken] & 0xC0) == 0x80) {
            value = (value << 6) | (in[i + 1 + taken] & 0x3F);
            ++taken;
        }
        i += 1 + taken;
        if (taken < more) {
            // Cut short by another byte or by the end of the input; the
            // byte that broke it is read again as a new character.
            sink.Put(kReplacement);
            ++replaced;
            continue;
        }
        // The bytes C0 80 give value 0 with one continuation, below the minimum 0x80, so they are
        // refused as overlong.
        bool out_of_range = value < kMinimumValue[more] || (value >= 0xD800 && value <= 0xDFFF) ||
                       value > 0x10FFFF;
        if (out_of_range) {
            sink.Put(kReplacement);
            ++replaced;
        } else {
            sink.PutCodePoint(value);
        }
    }
    if (invalid) *invalid = replaced;
    return sink.Count();
}

int EncodeUtf8(const char16_t* units, int count, char* destination, int limit, int* consumed) {
    int written = 0;
    int i = 0;
    while (i < count) {
        char16_t unit = units[i];
        std::uint32_t value = unit;
        int taken = 1;
        int size;
        // The pair test comes first, so the next branch sees only unpaired surrogates. A high
        // surrogate in the last position counts as unpaired because units past count are not read.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                    (units[i + 1] - 0xDC00);
            taken = 2;
            size = 4;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            value = kReplacement;
            size = 3;
        } else {
            size = Utf8Length(unit);
        }
        // Tested before writing, so a character is never split and i still stands at the first
        // unit left out. With limit 4, "a", U+20AC and "b" give 4 bytes written and 2 units
        // consumed.
        if (limit >= 0 && written + size > limit) break;
        if (destination) PutUtf8(value, destination + written);
        written += size;
        i += taken;
    }
    if (consumed) *consumed = i;
    return written;
}

}  // namespace velka
