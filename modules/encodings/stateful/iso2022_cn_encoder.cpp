/*
 * Encodes UTF-16 units as ISO-2022-CN, tracking which set G1 holds, whether it is shifted out and
 * whether G2 is designated. EncodeUnit sends ASCII to EncodeAscii and tries other units in GB 2312
 * and CNS 11643, falling back to "?". Each step checks the room for all its bytes before it writes
 * or changes state, so a unit that does not fit can be tried again in the next call.
 */
#include "encodings/stateful/iso2022_cn_encoder.h"

#include "encodings/cjk/cns_code.h"
#include "encodings/converters/control_bytes.h"
#include "encodings/converters/encoder_output.h"

namespace velka {

namespace {

}  // namespace

Iso2022CnEncoder::Iso2022CnEncoder()
    : gbk_("gbk-rev-table-1", "gbk-rev-table-2", 0x4E00),
      cns_("cns11643-rev-table-1", "cns11643-rev-table-2", 0x4E00) {}

int Iso2022CnEncoder::ResetShiftState(void* destination) {
    // Taken before the state is cleared; a null destination gets the length and changes nothing.
    const int length = shifted_out_ ? 1 : 0;
    if (destination) {
        if (shifted_out_) *static_cast<std::uint8_t*>(destination) = kShiftIn;
        shifted_out_ = kNone;
        g1_ = kNone;
        g2_designated_ = false;
    }
    return length;
}

int Iso2022CnEncoder::LongestCharBytes() const {
    // The longest cases, SI included: in ASCII a plane 2 character with its designation, 4 + 4 =
    // 8; shifted out the same plus SI, 9; with G2 already designated, a new G1 designation, the
    // character and SI, 4 + 2 + 1 = 7.
    if (!shifted_out_) return 8;
    return g2_designated_ ? 7 : 9;
}

bool Iso2022CnEncoder::EncodeAscii(char16_t unit, EncoderOutput& out) {
    if (!out.Fits(shifted_out_ ? 2 : 1)) return false;
    if (shifted_out_) {
        out.Put(kShiftIn);
        shifted_out_ = kNone;
    }
    // Designations lapse at a line end, so the next line must spell them out again.
    if (unit == 0 || unit == '\n' || unit == '\r') {
        g1_ = kNone;
        g2_designated_ = false;
    }
    // Written as they stand, these two would be read as the start of a shift or an escape
    // sequence.
    if (unit == kShiftOut || unit == kEscape) {
        out.Put('?');
        ++invalid_count_;
    } else {
        out.Put(static_cast<std::uint8_t>(unit));
    }
    return true;
}

Iso2022CnEncoder::Outcome Iso2022CnEncoder::PutG1(Set set, std::uint8_t first, std::uint8_t second,
                                                  EncoderOutput& out) {
    // The first GB 2312 character takes 4 + 1 + 2 = 7 bytes and the next one 2. Changing to CNS
    // plane 1 while shifted out takes a designation but no second SO, 6 bytes.
    const bool designate = g1_ != set;
    const bool shift_out = shifted_out_ == kNone;
    if (!out.Fits((designate ? 4 : 0) + (shift_out ? 1 : 0) + 2)) return Outcome::kNoRoom;
    if (designate) {
        out.Put(kEscape, '$');
        out.Put(')', set == kGb2312 ? 'A' : 'G');
    }
    if (shift_out) out.Put(kShiftOut);
    out.Put(first, second);
    shifted_out_ = g1_ = set;
    return Outcome::kWritten;
}

Iso2022CnEncoder::Outcome Iso2022CnEncoder::TryGb2312(char16_t unit, EncoderOutput& out) {
    const std::uint16_t code = gbk_.Lookup(unit);
    const int lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xFD || trail < 0xA1) return Outcome::kUnusable;
    return PutG1(kGb2312, static_cast<std::uint8_t>(lead & 0x7F), static_cast<std::uint8_t>(trail & 0x7F), out);
}

Iso2022CnEncoder::Outcome Iso2022CnEncoder::TryCns(char16_t unit, EncoderOutput& out) {
    const CnsCode code(cns_.Lookup(unit));
    if (code.plane == 1) return PutG1(kCnsPlane1, code.row, code.cell, out);
    if (code.plane != 2) return Outcome::kUnusable;
    if (!out.Fits((g2_designated_ ? 0 : 4) + 4)) return Outcome::kNoRoom;
    if (!g2_designated_) {
        out.Put(kEscape, '$');
        out.Put('*', 'H');
        g2_designated_ = true;
    }
    // The single shift covers one character, so shifted_out_ and g1_ stay as they are.
    out.Put(kEscape, 'N');
    out.Put(code.row, code.cell);
    return Outcome::kWritten;
}

bool Iso2022CnEncoder::EncodeUnit(char16_t unit, EncoderOutput& out) {
    if (unit < 0x80) return EncodeAscii(unit, out);
    // Trying the set in use first saves a new designation for characters that both sets have. The
    // other set is tried after kUnusable alone; kNoRoom must stop the unit.
    const bool cns_first = shifted_out_ == kCnsPlane1;
    Outcome outcome = cns_first ? TryCns(unit, out) : TryGb2312(unit, out);
    if (outcome == Outcome::kUnusable) outcome = cns_first ? TryGb2312(unit, out) : TryCns(unit, out);
    if (outcome != Outcome::kUnusable) return outcome == Outcome::kWritten;
    if (!out.Fits(shifted_out_ ? 2 : 1)) return false;
    if (shifted_out_) {
        out.Put(kShiftIn);
        shifted_out_ = kNone;
    }
    out.Put('?');
    ++invalid_count_;
    return true;
}

int Iso2022CnEncoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    UnitInput in(source, source_size);
    EncoderOutput out(destination, destination_size);
    for (; in.More(); ++in.at) {
        if (!EncodeUnit(in.Peek(), out)) break;
    }
    // Returns to ASCII and forgets the designations; with no byte free the state is carried into
    // the next call.
    if (!in.More() && out.Fits(1)) out.Advance(ResetShiftState(out.GetPosition()));
    read = in.BytesRead();
    return out.BytesWritten();
}

}  // namespace velka
