#include "encodings/cjk/euc_kr_decoder.h"

namespace velka {

namespace {
// Cells of the 70 rows of 178 that come before the rows of 94.
constexpr int kWideRowCells = 70 * 178;
}  // namespace

int EucKrDecoder::UhcIndex(int lead, int trail) {
    if (lead >= 0xC7) {
        return trail >= 0xA1 && trail <= 0xFE ? kWideRowCells + (lead - 0xC7) * 94 + (trail - 0xA1) : -1;
    }
    const int row = (lead - 0x81) * 178;
    if (trail >= 0x41 && trail <= 0x5A) return row + trail - 0x41;
    if (trail >= 0x61 && trail <= 0x7A) return row + trail - 0x61 + 26;
    if (trail >= 0x81 && trail <= 0xFE) return row + trail - 0x81 + 52;
    return -1;
}

}  // namespace velka
