/*
 * Decodes HZ text to UTF-16 one byte at a time. What a byte means depends on gb_mode_ and on what
 * remembered_ keeps from the byte before it: a tilde, the first half of a pair or the end of a
 * continued line. Since all of this lives in members, Convert can stop after any byte when input
 * or room runs out and go on in the next call.
 */
#include "encodings/stateful/hz_decoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

namespace {

bool IsLineEnd(std::uint8_t byte) {
    return byte == kCarriageReturn || byte == kLineFeed;
}

bool IsGbByte(std::uint8_t byte) {
    return byte >= 0x21 && byte <= 0x7E;
}

}  // namespace

int HzDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                       int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        if (remembered_ == Remembered::kLineEnd) {
            // A continued line ends in CR, LF or CR LF: the LF of a CR LF
            // belongs to the same line end and is dropped with it.
            const bool same_line_end = remembered_byte_ == kCarriageReturn && byte == kLineFeed;
            // Cleared before the switch, so a byte other than that LF is decoded as if nothing
            // came before it.
            remembered_ = Remembered::kNothing;
            if (same_line_end) continue;
        }
        switch (remembered_) {
            case Remembered::kTilde:
                remembered_ = Remembered::kNothing;
                if (byte == '{') {
                    gb_mode_ = true;
                } else if (byte == '}') {
                    gb_mode_ = false;
                } else if (byte == '~' && !gb_mode_) {
                    out.Put('~');
                } else if (IsLineEnd(byte)) {
                    // The line end is not written and gb_mode_ stays as it was, so GB text may run
                    // on across the break.
                    remembered_ = Remembered::kLineEnd;
                    remembered_byte_ = byte;
                }
                break;
            case Remembered::kFirstByte: {
                remembered_ = Remembered::kNothing;
                // GBK rows start at lead 0x81 and hold 191 cells from trail 0x40 on. With the high
                // bits added, the cell is (first - 1) * 191 + second + 64; the pair 0x30 0x21
                // gives 48 * 191 + 33 - 127 = 9074.
                const std::uint32_t index = remembered_byte_ * 191u + byte - 127u;
                if (IsGbByte(byte) && gbk_.Has(index)) {
                    out.Put(gbk_.At(index));
                } else {
                    PutInvalid(out);
                }
                break;
            }
            case Remembered::kNothing:
            case Remembered::kLineEnd:
                if (byte == '~') {
                    remembered_ = Remembered::kTilde;
                } else if (!gb_mode_) {
                    out.Put(byte);
                } else if (IsGbByte(byte)) {
                    remembered_ = Remembered::kFirstByte;
                    remembered_byte_ = byte;
                } else {
                    out.Put(byte == kLineFeed ? kLineFeed : kReplacementCharacter);
                    // A bare line feed ends GB mode, so a missing "~}" garbles no more than its
                    // own line.
                    if (byte == kLineFeed) gb_mode_ = false;
                    ++invalid_count_;
                }
                break;
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
