/*
 * Turns GBK or GB18030 bytes into UTF-16, one byte per loop step. Lead bytes of an unfinished
 * character wait in members, so a character may span calls; a two-byte code is looked up directly,
 * and a four-byte code goes through FourByteCharacter. A low surrogate that found no room is kept
 * too and is written first by the next call.
 */
#include "encodings/cjk/gbk_decoder.h"

#include "core/text/ascii.h"
#include "encodings/cjk/gb18030_codes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

GbkDecoder::GbkDecoder(Kind kind)
    : kind_(kind), gbk_("gbk-table"), gb18030_(kind == Kind::kGb18030 ? "gb18030-table" : "") {}

// Needs the three stored bytes, so Convert must call it before Reset().
char32_t GbkDecoder::FourByteCharacter(std::uint8_t fourth) const {
    if (!IsAsciiDigit(fourth)) return kReplacementCharacter;
    const std::uint32_t linear = Gb18030LinearIndex(first_, second_, third_, fourth);
    if (linear <= kGb18030LastBmpIndex && gb18030_.Count() > 0) {
        const std::int32_t record = gb18030_.FindLastValueNotAbove(static_cast<std::uint16_t>(linear));
        if (record < 0) return linear;
        const auto at = static_cast<std::uint32_t>(record);
        // A record starts a run: its value is the run's first linear index, its key the character
        // there. With value 100 and key 0x500, index 103 gives 0x503.
        const char32_t character = linear - gb18030_.Value(at) + gb18030_.Key(at);
        // A table with gaps must not make surrogates or values beyond the BMP.
        return character < 0x10000 && !IsSurrogate(character) ? character : kReplacementCharacter;
    }
    if (linear >= kGb18030FirstSupplementaryIndex && linear <= kGb18030LastSupplementaryIndex)
        return 0x10000 + linear - kGb18030FirstSupplementaryIndex;
    return kReplacementCharacter;
}

int GbkDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                        int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    out.FlushPending(pending_low_);
    // Stops once a low surrogate is pending, since another character would split the pair.
    while (!pending_low_ && in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        char32_t character = kReplacementCharacter;
        bool counted = true;
        if (!first_) {
            if (byte <= 0x7E) {
                out.Put(byte);
                continue;
            }
            if (byte >= 0x81 && byte <= 0xFE) {
                first_ = byte;
                continue;
            }
            if (byte == 0x80 && kind_ == Kind::kGbk) character = 0x20AC;
        } else if (!second_) {
            // Digits lie below the two-byte trails, which start at 0x40, so a digit here can only
            // begin a four-byte code.
            if (kind_ == Kind::kGb18030 && IsAsciiDigit(byte)) {
                second_ = byte;
                continue;
            }
            // Each lead owns 191 cells: 0x82 0x41 gives 191 + 1 = 192. A byte below 0x40 wraps
            // around, but the range test below then keeps the index from being used.
            const std::uint32_t index = (first_ - 0x81u) * 191 + (byte - 0x40u);
            if (byte >= 0x40 && byte <= 0xFE && gbk_.Has(index)) {
                character = gbk_.At(index);
                counted = false;
            }
            Reset();
        } else if (!third_) {
            if (byte >= 0x81 && byte <= 0xFE) {
                third_ = byte;
                continue;
            }
            Reset();
        } else {
            character = FourByteCharacter(byte);
            Reset();
        }
        if (character == kReplacementCharacter && counted) ++invalid_count_;
        pending_low_ = out.PutCodePoint(character);
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
