/*
 * Decodes ISO-2022-JP by a mode that says how to read the next byte. An escape sequence passes
 * through two waiting modes until Designate picks the character set from its last two bytes.
 * Double-byte text alternates between a first-byte and a second-byte mode, with remembered_
 * bridging the two; the same member holds the intermediate of an escape, which is possible because
 * the two uses do not overlap.
 */
#include "encodings/stateful/iso2022_jp_decoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

// Every branch sets mode_, and that is what ends the escape sequence; Convert does not do it.
void Iso2022JpDecoder::Designate(std::uint8_t final_byte) {
    if (remembered_ == '(' && final_byte == 'B') {
        mode_ = Mode::kAscii;
    } else if (remembered_ == '(' && final_byte == 'J') {
        // Without a JIS X 0201 table the text is read as ASCII, which differs from its lower half
        // in few places.
        mode_ = HasJis0201() ? Mode::kJis0201 : Mode::kAscii;
    } else if (remembered_ == '$' && (final_byte == 'B' || final_byte == '@')) {
        mode_ = Mode::kJis0208First;
    } else {
        mode_ = Mode::kJis0201;
    }
}

int Iso2022JpDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        switch (mode_) {
            case Mode::kAscii:
            case Mode::kJis0201: {
                char16_t unit = byte;
                if (byte == kEscape) {
                    mode_ = Mode::kEscape;
                } else if (mode_ == Mode::kAscii) {
                    out.Put(unit);
                } else {
                    out.Put(Jis0201(byte, unit) ? unit : kReplacementCharacter);
                }
                break;
            }
            case Mode::kJis0208First:
                // A line feed between characters ends double-byte text, so a lost escape sequence
                // does not spoil the following lines.
                if (byte == kLineFeed) {
                    out.Put(byte);
                    mode_ = Mode::kAscii;
                    ++invalid_count_;
                } else {
                    remembered_ = byte;
                    mode_ = byte == kEscape ? Mode::kEscape : Mode::kJis0208Second;
                }
                break;
            case Mode::kJis0208Second: {
                char16_t unit;
                // Set first as the usual outcome; the line feed branch below overrides it.
                mode_ = Mode::kJis0208First;
                // The lower bounds keep the index from going negative before the cast. The pair
                // 0x24 0x22 gives 3 * 94 + 1 = 283.
                if (remembered_ >= 0x21 && remembered_ <= 0x7C && byte >= 0x21 && byte <= 0x7E &&
                    Jis0208(static_cast<std::uint32_t>((remembered_ - 0x21) * 94 + (byte - 0x21)), unit)) {
                    PutCounted(out, unit);
                } else if (byte == kLineFeed) {
                    out.Put(byte);
                    mode_ = Mode::kAscii;
                    ++invalid_count_;
                } else {
                    PutCounted(out, kReplacementCharacter);
                }
                break;
            }
            case Mode::kEscape:
                remembered_ = byte;
                mode_ = Mode::kEscapeIntermediate;
                break;
            case Mode::kEscapeIntermediate:
                Designate(byte);
                break;
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
