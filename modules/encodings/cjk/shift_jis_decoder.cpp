/*
 * Decodes Shift_JIS byte by byte, keeping a lead in lead_ so that its trail may arrive with the
 * next call. GridIndex turns the pair into a cell number, which the base class looks up.
 */
#include "encodings/cjk/shift_jis_decoder.h"

#include "encodings/converters/decoder_output.h"

namespace velka {

int ShiftJisDecoder::GridIndex(int lead, int trail) {
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return -1;
    // Each lead covers two rows, and 0xE0 follows directly on 0x9F: they start at rows 62 and 60.
    int row = lead < 0xA0 ? 2 * (lead - 0x81) : 2 * (lead - 0xC1);
    int cell;
    if (trail <= 0x7E) {
        cell = trail - 0x40;
    } else if (trail <= 0x9E) {
        // One more is subtracted because 0x7F is no trail: 0x7E is cell 62, 0x80 cell 63.
        cell = trail - 0x41;
    } else {
        cell = trail - 0x9F;
        ++row;
    }
    return row * 94 + cell;
}

int ShiftJisDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                             int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        char16_t unit;
        if (lead_) {
            const int index = GridIndex(lead_, byte);
            lead_ = 0;
            if (index >= 0 && Jis0208(static_cast<std::uint32_t>(index), unit)) {
                PutCounted(out, unit);
            } else {
                PutInvalid(out);
            }
        } else if (byte <= 0x7E) {
            out.Put(byte);
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            out.Put(Jis0201(byte, unit) ? unit : byte);
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
            lead_ = byte;
        } else {
            PutInvalid(out);
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
