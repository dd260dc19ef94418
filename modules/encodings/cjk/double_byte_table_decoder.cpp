/*
 * Decodes a double-byte charset into UTF-16 with one grid lookup for each pair, passing ASCII
 * through. A lead at the end of the input stays in lead_ for the next call.
 */
#include "encodings/cjk/double_byte_table_decoder.h"

#include "encodings/converters/decoder_output.h"

namespace velka {

int DoubleByteTableDecoder::Convert(const void* source, int source_size, void* destination,
                                    int destination_size, int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        if (lead_) {
            // A trail inside the ranges can still have no cell: EUC-KR trail 0x5B lies in
            // 0x41-0x7A, yet UhcIndex gives -1.
            const int index = trails_.Has(byte) || more_trails_.Has(byte) ? TableIndex(lead_, byte) : -1;
            lead_ = 0;
            if (index >= 0 && table_.Has(static_cast<std::uint32_t>(index))) {
                out.Put(table_.At(static_cast<std::uint32_t>(index)));
            } else {
                PutInvalid(out);
            }
        } else if (byte < 0x80) {
            out.Put(byte);
        } else if (leads_.Has(byte)) {
            lead_ = byte;
        } else {
            PutInvalid(out);
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
