/*
 * Tries the dense table when the character's index falls inside it, and the sorted records
 * otherwise.
 */
#include "encodings/tables/reverse_tables.h"

namespace velka {

std::uint16_t ReverseTables::Lookup(char16_t unit) const {
    std::uint16_t code = 0;
    if (unit >= dense_base_ && dense_.Has(unit - dense_base_)) {
        code = dense_.At(unit - dense_base_);
    } else if (std::int32_t record = sorted_.Find(unit); record >= 0) {
        code = sorted_.Value(static_cast<std::uint32_t>(record));
    }
    // 0x8140 passes; 0x8100 and 0x0041 give 0.
    return (code & 0xFF00) && (code & 0x00FF) ? code : 0;
}

}  // namespace velka
