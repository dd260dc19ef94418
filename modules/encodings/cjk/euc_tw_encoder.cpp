/*
 * Writes one unit as EUC-TW by splitting its reverse-table value into plane, row and cell; 0 means
 * no code.
 */
#include "encodings/cjk/euc_tw_encoder.h"

#include "encodings/cjk/cns_code.h"

namespace velka {

int EucTwEncoder::EncodeUnit(char16_t unit, char16_t, std::uint8_t* bytes) const {
    const CnsCode code(tables_.Lookup(unit));
    if (code.plane == 0) return 0;
    int length = 0;
    if (code.plane != 1) {
        bytes[length++] = 0x8E;
        bytes[length++] = code.plane == 2 ? 0xA2 : 0xAE;
    }
    // Row and cell are seven-bit values: 0x21 becomes 0xA1.
    bytes[length++] = 0x80 | code.row;
    bytes[length++] = 0x80 | code.cell;
    return length;
}

}  // namespace velka
