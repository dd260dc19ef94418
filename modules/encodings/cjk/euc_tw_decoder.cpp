/*
 * Decodes EUC-TW into UTF-16 one byte at a time. A character is gathered in single_shift_, plane_
 * and lead_, which keep their values between calls. All three are clear again once it is complete
 * or broken off, so that the next byte starts afresh.
 */
#include "encodings/cjk/euc_tw_decoder.h"

#include "encodings/converters/control_bytes.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

namespace {

// 93 rows of 94 cells, for leads 0xA1 to 0xFD.
constexpr std::uint32_t kPlaneCells = 93 * 94;

bool IsEucByte(std::uint8_t byte) {
    return byte >= 0xA1 && byte <= 0xFE;
}

std::int8_t PlaneOfByte(std::uint8_t byte) {
    switch (byte) {
        case 0xA1:
            return 1;
        case 0xA2:
            return 2;
        case 0xAE:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

int EucTwDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                          int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    while (in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        char16_t unit = kReplacementCharacter;
        if (single_shift_ && plane_ == 0) {
            // An invalid plane byte is kept as -1 and not rejected here, so that a pair of EUC
            // bytes after it is consumed with it and gives one U+FFFD.
            plane_ = PlaneOfByte(byte);
            continue;
        }
        if (lead_) {
            const std::uint32_t plane_index = single_shift_ ? static_cast<std::uint32_t>(plane_ - 1) : 0;
            const std::uint32_t index = plane_index * kPlaneCells + (lead_ - 0xA1) * 94u + (byte - 0xA1u);
            // Lead 0xFE would run into the next plane's first row, and a plane_ of -1 makes index
            // wrap, so these tests come before the table is asked. 8E A2 A1 A1 gives index 8742,
            // the first cell of plane 2.
            if (IsEucByte(byte) && lead_ < 0xFE && plane_ >= 0 && table_.Has(index)) unit = table_.At(index);
            lead_ = 0;
            single_shift_ = false;
            plane_ = 0;
        } else if (single_shift_) {
            if (IsEucByte(byte)) {
                lead_ = byte;
                continue;
            }
            single_shift_ = false;
            plane_ = 0;
        } else if (byte <= 0x7E) {
            out.Put(byte);
            continue;
        } else if (byte == kSingleShift2) {
            single_shift_ = true;
            plane_ = 0;
            continue;
        } else if (IsEucByte(byte)) {
            lead_ = byte;
            continue;
        }
        if (unit == kReplacementCharacter) ++invalid_count_;
        out.Put(unit);
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
