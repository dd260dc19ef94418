/*
 * Decodes EUC-JP into UTF-16 as a state machine over single bytes. lead_ holds either a first byte
 * or a single shift, and together with jis0212_second_ it keeps its value between calls, so the
 * end of the input may cut a character anywhere.
 */
#include "encodings/cjk/euc_jp_decoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

int EucJpDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                          int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        char16_t unit = kReplacementCharacter;
        // Both bytes after 0x8F are dropped whatever they hold; only the second reaches
        // PutCounted, with unit still U+FFFD.
        if (lead_ == kSingleShift3) {
            if (!jis0212_second_) {
                jis0212_second_ = true;
                continue;
            }
            lead_ = 0;
            jis0212_second_ = false;
        } else if (lead_ == kSingleShift2) {
            lead_ = 0;
            if (byte < 0xA1 || byte > 0xDF || !Jis0201(byte, unit)) unit = kReplacementCharacter;
        } else if (lead_) {
            const std::uint8_t lead = lead_;
            lead_ = 0;
            // Rows and cells count from 0xA1, so B0 A1 gives 15 * 94 + 0 = 1410.
            if (byte < 0xA1 || byte > 0xFE ||
                !Jis0208(static_cast<std::uint32_t>((lead - 0xA1) * 94 + (byte - 0xA1)), unit))
                unit = kReplacementCharacter;
        } else if (byte <= 0x7E) {
            out.Put(byte);
            continue;
        } else if (byte == kSingleShift2 || byte == kSingleShift3 || (byte >= 0xA1 && byte <= 0xFE)) {
            lead_ = byte;
            continue;
        }
        PutCounted(out, unit);
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
