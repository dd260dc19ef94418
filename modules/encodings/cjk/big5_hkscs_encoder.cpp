#include "encodings/cjk/big5_hkscs_encoder.h"

#include "encodings/cjk/big5_hkscs_area.h"
#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {

std::uint16_t CodeOfRecord(const RecordTable& table, std::uint16_t key) {
    const std::int32_t record = table.Find(key);
    const std::uint16_t code = record >= 0 ? table.Value(static_cast<std::uint32_t>(record)) : 0;
    return (code & 0xFF00) && (code & 0x00FF) ? code : 0;
}

}  // namespace

Big5HkscsEncoder::Big5HkscsEncoder()
    : TableEncoder(true),
      big5_("big5-rev-table-1", "big5-rev-table-2", 0x4E00),
      plane0_("hkscs-plane-0"),
      plane2_("hkscs-plane-2") {}

int Big5HkscsEncoder::EncodeUnit(char16_t unit, char16_t pending_high, std::uint8_t* bytes) const {
    if (pending_high) {
        if (!IsLowSurrogate(unit)) return 0;
        const char32_t code_point = 0x10000 + ((pending_high - 0xD800u) << 10) + (unit - 0xDC00u);
        if (code_point < 0x20000 || code_point > 0x2FFFF) return 0;
        return PutCode(CodeOfRecord(plane2_, static_cast<std::uint16_t>(code_point - 0x20000)), bytes);
    }
    if (IsSurrogate(unit)) return 0;
    if (const std::uint16_t code = CodeOfRecord(plane0_, unit)) return PutCode(code, bytes);
    // Outside the standard Big5 area the decoder reads the HKSCS tables, not
    // the Big5 grid: a Big5 code there would decode as another character.
    const std::uint16_t code = big5_.Lookup(unit);
    return IsStandardBig5Code(code) ? PutCode(code, bytes) : 0;
}

}  // namespace velka
