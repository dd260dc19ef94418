/*
 * Decodes ISO-2022-CN and ISO-2022-KR with a state machine that takes one byte per step. mode_
 * says what the next byte is, remembered_ holds the byte that a pair or a designation still waits
 * on, and return_mode_ holds the mode to go back to after an escape sequence. Designate records
 * which set G1 or G2 stands for, and G1Character turns byte pairs into table cells by that choice.
 * Everything is kept in members, so a sequence may be cut at any byte between two calls.
 */
#include "encodings/stateful/iso2022_decoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

namespace {

// The CNS table holds plane 1 first and plane 2 right after it, so the plane 2 pair 0x21 0x21 is
// cell 93 * 94 = 8742.
constexpr std::uint32_t kCnsPlaneCells = 93 * 94;

// A byte that may start a double-byte character: taken as a signed byte,
// so bytes from 0x80 up never qualify.
bool IsFirstByte(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte) > 0x20 && byte != 0x7F;
}

bool IsSecondByte(std::uint8_t byte) {
    return byte >= 0x21 && byte <= 0x7E;
}

}  // namespace

Iso2022Decoder::Iso2022Decoder(Kind kind)
    : kind_(kind),
      gbk_(kind == Kind::kCn ? "gbk-table" : ""),
      cns_(kind == Kind::kCn ? "cns11643-table" : ""),
      ksc_(kind == Kind::kKr ? "ksc5601-table" : "") {}

// A line feed inside shifted-out text forces ASCII and counts as an error. return_mode_ is reset
// as well, or the next designation would lead back into the shifted-out mode.
void Iso2022Decoder::EndLine(DecoderOutput& out) {
    out.Put(kLineFeed);
    mode_ = return_mode_ = Mode::kAscii;
    ++invalid_count_;
}

// Joins the final byte with the intermediate in remembered_: ")" sets G1 and "*" sets G2. An
// unknown final byte clears the set it was meant for, so later pairs become invalid instead of
// being read through the previous table; other intermediates change neither set.
bool Iso2022Decoder::Designate(std::uint8_t final_byte) {
    if (remembered_ == ')') {
        switch (final_byte) {
            case 'A':
                g1_ = kG1Gb2312;
                return true;
            case 'G':
                g1_ = kG1CnsPlane1;
                return true;
            case 'C':
                g1_ = kind_ == Kind::kKr ? kG1Ksc5601 : kG1None;
                return g1_ != kG1None;
            default:
                g1_ = kG1None;
                return false;
        }
    }
    if (remembered_ == '*') {
        g2_cns_plane2_ = kind_ == Kind::kCn && final_byte == 'H';
        return g2_cns_plane2_;
    }
    return false;
}

// Leaves unit untouched when it returns false, which happens with no set designated or with a cell
// the table lacks.
bool Iso2022Decoder::G1Character(std::uint8_t first, std::uint8_t second, char16_t& unit) const {
    std::int32_t index = -1;
    const GridTable* table = nullptr;
    switch (g1_) {
        case kG1Gb2312:
            // The GBK cell of first | 0x80, second | 0x80.
            index = first * 191 + second - 127;
            table = &gbk_;
            break;
        // Rows of 94 cells: the pair 0x21 0x21 is cell 0 and 0x22 0x21 is cell 94.
        case kG1CnsPlane1:
            index = (first - 0x21) * 94 + (second - 0x21);
            table = &cns_;
            break;
        // Leads up to 0xC6 have 178 trails each, later ones 94. The pair 0x21 0x21 gives 33 * 178
        // + 33 - 127 = 5780, and 0x47 0x21 gives 71 * 94 + 33 + 5753 = 12460, exactly the cell
        // after 70 rows of 178.
        case kG1Ksc5601:
            // The cell of first | 0x80, second | 0x80 in the Unified Hangul
            // Code layout.
            index = first > 0x46 ? first * 94 + second + 5753 : first * 178 + second - 127;
            table = &ksc_;
            break;
        case kG1None:
            break;
    }
    if (!table || index < 0 || !table->Has(static_cast<std::uint32_t>(index))) return false;
    unit = table->At(static_cast<std::uint32_t>(index));
    return true;
}

int Iso2022Decoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                            int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        switch (mode_) {
            case Mode::kAscii:
                if (byte == kShiftOut) {
                    // return_mode_ moves along with each shift, so a designation met later comes
                    // back to the right mode.
                    mode_ = return_mode_ = Mode::kShiftedOut;
                } else if (byte == kEscape) {
                    mode_ = Mode::kEscape;
                } else if (byte != kShiftIn) {
                    out.Put(byte);
                }
                break;
            case Mode::kEscape:
                if (byte == '$') {
                    mode_ = Mode::kEscapeDollar;
                } else if (byte == 'N' && kind_ == Kind::kCn) {
                    mode_ = Mode::kSingleShift;
                } else {
                    PutInvalid(out);
                    mode_ = Mode::kAscii;
                }
                break;
            case Mode::kEscapeDollar:
                // The intermediate is stored unchecked; Designate judges it together with the
                // final byte.
                remembered_ = byte;
                mode_ = Mode::kEscapeIntermediate;
                break;
            case Mode::kEscapeIntermediate:
                if (!Designate(byte)) PutInvalid(out);
                mode_ = return_mode_;
                break;
            case Mode::kShiftedOut:
                if (byte == kLineFeed) {
                    EndLine(out);
                } else if (byte == kShiftIn) {
                    mode_ = return_mode_ = Mode::kAscii;
                } else if (byte == kEscape) {
                    mode_ = Mode::kEscape;
                } else if (byte != kShiftOut) {
                    // The first byte is not checked until its partner arrives, so a bad pair is
                    // reported once, for both bytes.
                    remembered_ = byte;
                    mode_ = Mode::kShiftedOutSecond;
                }
                break;
            case Mode::kShiftedOutSecond:
                if (char16_t unit; IsFirstByte(remembered_) && IsSecondByte(byte)) {
                    if (G1Character(remembered_, byte, unit)) {
                        out.Put(unit);
                    } else {
                        PutInvalid(out);
                    }
                    mode_ = Mode::kShiftedOut;
                } else if (byte == kLineFeed) {
                    // A line feed in place of the second byte drops the waiting first byte and
                    // still ends the line.
                    EndLine(out);
                } else {
                    PutInvalid(out);
                    mode_ = Mode::kShiftedOut;
                }
                break;
            case Mode::kSingleShift:
                remembered_ = byte;
                mode_ = Mode::kSingleShiftSecond;
                break;
            case Mode::kSingleShiftSecond: {
                // The subtractions are unsigned and wrap for bytes below 0x21. The range checks
                // come before Has in the condition, so a wrapped index is not looked up.
                const std::uint32_t index = kCnsPlaneCells + (remembered_ - 0x21u) * 94 + (byte - 0x21u);
                if (IsFirstByte(remembered_) && IsSecondByte(byte) && g2_cns_plane2_ && cns_.Has(index)) {
                    out.Put(cns_.At(index));
                } else {
                    PutInvalid(out);
                }
                // A single shift covers one character, after which the text goes on in ASCII or G1
                // as before.
                mode_ = return_mode_;
                break;
            }
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
