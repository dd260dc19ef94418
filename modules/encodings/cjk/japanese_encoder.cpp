/*
 * Encodes UTF-16 as ISO-2022-JP, EUC-JP or Shift_JIS from one JIS X 0208 lookup, whose two-byte
 * code is reshaped for the target. Convert writes ASCII itself and hands other units to
 * EncodeUnit. The flag in_jis0208_ tells which set the ISO-2022-JP output is in and lasts between
 * calls. Room is tested before state changes, so a unit that does not fit stays unread and can be
 * retried.
 */
#include "encodings/cjk/japanese_encoder.h"

#include <cstring>

#include "encodings/converters/encoder_output.h"

namespace velka {

namespace {

// The full-width characters that ISO-2022-JP writes for U+FF61-U+FF9F.
constexpr char16_t kFullWidthKatakana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// EncodeUnit indexes the table by unit - 0xFF61 without a further check, so it must keep all 63
// entries.
static_assert(sizeof kFullWidthKatakana / sizeof kFullWidthKatakana[0] == 0xFF9F - 0xFF61 + 1);

constexpr char kToJis0208[] = "\x1B$B";
constexpr char kToAscii[] = "\x1B(B";

bool IsHalfWidthKatakana(char16_t unit) {
    return unit >= 0xFF61 && unit <= 0xFF9F;
}

// The Shift_JIS bytes of a JIS X 0208 code.
void ShiftJisBytes(std::uint8_t first, std::uint8_t second, std::uint8_t* bytes) {
    // Two JIS rows share one lead: 0x30 0x21 becomes 0x88 0x9F. From row 0x5F on, the larger
    // offset jumps from 0x9F to 0xE0, past the half-width katakana bytes.
    bytes[0] = static_cast<std::uint8_t>(((first + 1) >> 1) + (first < 0x5F ? 0x70 : 0xB0));
    if (first & 1) {
        // The extra 1 skips 0x7F: 0x5F gives 0x7E and 0x60 gives 0x80.
        bytes[1] = static_cast<std::uint8_t>(second + 0x1F + (second > 0x5F ? 1 : 0));
    } else {
        bytes[1] = static_cast<std::uint8_t>(second + 0x7E);
    }
}

}  // namespace

const char* JapaneseEncoder::TargetCharset() const {
    switch (kind_) {
        case Kind::kIso2022Jp:
            return "iso-2022-jp";
        case Kind::kEucJp:
            return "euc-jp";
        case Kind::kShiftJis:
            break;
    }
    return "shift_jis";
}

int JapaneseEncoder::ResetShiftState(void* destination) {
    if (!in_jis0208_) return 0;
    // A mere query with a null destination must leave the state alone, because no escape was
    // written.
    if (destination) {
        std::memcpy(destination, kToAscii, 3);
        in_jis0208_ = false;
    }
    return 3;
}

int JapaneseEncoder::LongestCharBytes() const {
    if (kind_ != Kind::kIso2022Jp) return 2;
    // Both counts include the three-byte return to ASCII that ends the input: 2 + 3, or 3 + 2 + 3
    // when JIS X 0208 must first be entered.
    return in_jis0208_ ? 5 : 8;
}

bool JapaneseEncoder::EncodeUnit(char16_t unit, EncoderOutput& out) {
    if (IsHalfWidthKatakana(unit)) {
        // The cast keeps the low byte only: 0xFF61 + 0x40 is 0xFFA1, hence 0xA1.
        const auto byte = static_cast<std::uint8_t>(unit + 0x40);
        if (kind_ == Kind::kEucJp) {
            if (!out.Fits(2)) return false;
            out.Put(0x8E, byte);
            return true;
        }
        if (kind_ == Kind::kShiftJis) {
            if (!out.Fits(1)) return false;
            out.Put(byte);
            return true;
        }
        unit = kFullWidthKatakana[unit - 0xFF61];
    }
    const std::uint16_t code = unit == kReplacementCharacter ? 0 : tables_.Lookup(unit);
    if (!code) {
        if (!out.Fits(in_jis0208_ ? 2 : 1)) return false;
        ++invalid_count_;
        // Inside JIS X 0208 a lone "?" byte would be read as half of a code, so the two-byte
        // full-width question mark is written.
        if (in_jis0208_) {
            out.Put(0x21, 0x29);
        } else {
            out.Put('?');
        }
        return true;
    }
    const auto first = static_cast<std::uint8_t>(code >> 8), second = static_cast<std::uint8_t>(code);
    if (kind_ == Kind::kIso2022Jp) {
        if (!out.Fits(in_jis0208_ ? 2 : 5)) return false;
        if (!in_jis0208_) out.Put(kToJis0208);
        in_jis0208_ = true;
        out.Put(first, second);
    } else if (!out.Fits(2)) {
        return false;
    } else if (kind_ == Kind::kEucJp) {
        out.Put(first | 0x80, second | 0x80);
    } else {
        ShiftJisBytes(first, second, out.GetPosition());
        out.Advance(2);
    }
    return true;
}

int JapaneseEncoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                             int& read) {
    UnitInput in(source, source_size);
    EncoderOutput out(destination, destination_size);
    for (; in.More(); ++in.at) {
        const char16_t unit = in.Peek();
        if (unit >= 0x80) {
            if (!EncodeUnit(unit, out)) break;
            continue;
        }
        // Leaving JIS X 0208 takes three bytes before the ASCII one, hence 4.
        if (!out.Fits(in_jis0208_ ? 4 : 1)) break;
        if (in_jis0208_) out.Advance(ResetShiftState(out.GetPosition()));
        out.Put(static_cast<std::uint8_t>(unit));
    }
    // If the escape does not fit, the flag stays set and a later ResetShiftState can still write
    // it.
    if (!in.More() && out.Fits(3)) out.Advance(ResetShiftState(out.GetPosition()));
    read = in.BytesRead();
    return out.BytesWritten();
}

}  // namespace velka
