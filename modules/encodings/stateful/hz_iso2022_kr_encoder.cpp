/*
 * Encodes UTF-16 units as seven-bit text that switches between ASCII and two-byte codes. Convert
 * feeds the units to EncodeUnit, which writes a switch when a unit needs the other mode, and
 * double_byte_ records the mode reached. Room for a switch and its character is checked together,
 * so a full buffer stops the work between units, not inside one.
 */
#include "encodings/stateful/hz_iso2022_kr_encoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/encoder_output.h"

namespace velka {

namespace {

constexpr char kKrHeader[] = "\x1B$)C";

// Outside this area a code would turn into control bytes once its high bits are stripped: 0x8140
// would become 0x01 0x40. A code of 0 fails here too.
bool IsUsable(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xA1 && lead <= 0xFD && trail >= 0xA1;
}

}  // namespace

HzIso2022KrEncoder::HzIso2022KrEncoder(Kind kind)
    : kind_(kind),
      tables_(kind == Kind::kHz ? "gbk-rev-table-1" : "ksc5601-rev-table-1",
              kind == Kind::kHz ? "gbk-rev-table-2" : "ksc5601-rev-table-2",
              kind == Kind::kHz ? 0x4E00 : 0xAC00),
      header_written_(kind == Kind::kHz) {}

// With a null destination this measures the closing bytes and leaves the state alone.
int HzIso2022KrEncoder::ResetShiftState(void* destination) {
    if (!double_byte_) return 0;
    if (destination) {
        auto* bytes = static_cast<std::uint8_t*>(destination);
        if (kind_ == Kind::kHz) {
            bytes[0] = '~';
            bytes[1] = '}';
        } else {
            bytes[0] = kShiftIn;
            header_written_ = false;
        }
        double_byte_ = false;
    }
    return ShiftLength();
}

// The switch back to ASCII is counted in. From ASCII, HZ needs "~{", two bytes and "~}", which is
// 6; ISO-2022-KR before its header needs 4 for the header, 1 for SO, 2 for the character and 1 for
// SI, which is 8.
int HzIso2022KrEncoder::LongestCharBytes() const {
    if (kind_ == Kind::kHz) return double_byte_ ? 4 : 6;
    if (!header_written_) return 8;
    return double_byte_ ? 3 : 4;
}

bool HzIso2022KrEncoder::EncodeUnit(char16_t unit, EncoderOutput& out) {
    if (unit < 0x80) {
        const bool doubled = kind_ == Kind::kHz && unit == '~';
        if (!out.Fits((double_byte_ ? ShiftLength() : 0) + (doubled ? 2 : 1))) return false;
        out.Advance(ResetShiftState(out.GetPosition()));
        if (doubled) out.Put('~');
        out.Put(static_cast<std::uint8_t>(unit));
        return true;
    }
    const std::uint16_t code = tables_.Lookup(unit);
    if (!IsUsable(code)) {
        if (!out.Fits(double_byte_ ? 2 : 1)) return false;
        ++invalid_count_;
        if (double_byte_) {
            // The full-width question mark, at the same place in both character sets, so no switch
            // is needed.
            out.Put(0x23, 0x3F);
        } else {
            out.Put('?');
        }
        return true;
    }
    if (!out.Fits((double_byte_ ? 0 : ShiftLength()) + 2)) return false;
    if (!double_byte_) {
        if (kind_ == Kind::kHz) {
            out.Put('~', '{');
        } else {
            out.Put(kShiftOut);
        }
        double_byte_ = true;
    }
    // Both bytes lose their high bit: 0xB0A1 is written as 0x30 0x21.
    out.Put(static_cast<std::uint8_t>(code >> 8 & 0x7F), static_cast<std::uint8_t>(code & 0x7F));
    return true;
}

int HzIso2022KrEncoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                                int& read) {
    UnitInput in(source, source_size);
    EncoderOutput out(destination, destination_size);
    read = 0;
    if (!header_written_) {
        if (!out.Fits(4)) return 0;
        out.Put(kKrHeader);
        header_written_ = true;
    }
    for (; in.More(); ++in.at) {
        if (!EncodeUnit(in.Peek(), out)) break;
    }
    if (!in.More()) {
        // When input is left over or the closing bytes do not fit, double_byte_ stays set, and a
        // later call or ResetShiftState closes the run.
        if (kind_ == Kind::kHz && out.Fits(2)) {
            out.Advance(ResetShiftState(out.GetPosition()));
        } else if (kind_ == Kind::kIso2022Kr && double_byte_ && out.Fits(1)) {
            out.Put(kShiftIn);
            double_byte_ = false;
        }
    }
    read = in.BytesRead();
    return out.BytesWritten();
}

}  // namespace velka
