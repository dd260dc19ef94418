/*
 * Encodes a unit as GB18030, trying the two-byte GBK code first and then a four-byte code worked
 * out from a linear index; 0 means that there is none.
 */
#include "encodings/cjk/gb18030_encoder.h"

#include "encodings/cjk/gb18030_codes.h"
#include "encodings/converters/utf16_units.h"

namespace velka {

Gb18030Encoder::Gb18030Encoder()
    : TableEncoder(true), gbk_("gbk-rev-table-1", "gbk-rev-table-2", 0x4E00), gb18030_("gb18030-table") {}

int Gb18030Encoder::EncodeUnit(char16_t unit, char16_t pending_high, std::uint8_t* bytes) const {
    if (pending_high) {
        if (!IsLowSurrogate(unit)) return 0;
        // U+20000 is D840 DC00: the offset is 0x10000 and the linear index 189000 + 65536 =
        // 254536.
        const std::uint32_t offset = ((pending_high - 0xD800u) << 10) + (unit - 0xDC00u);
        Gb18030FourBytes(kGb18030FirstSupplementaryIndex + offset, bytes);
        return 4;
    }
    if (IsSurrogate(unit)) return 0;
    if (const int length = PutCode(gbk_.Lookup(unit), bytes)) return length;
    if ((unit >= 0xE000 && unit <= 0xF8FF) || gb18030_.Count() == 0) return 0;
    const std::int32_t record = gb18030_.FindLastNotAbove(unit);
    std::uint32_t linear = unit;
    if (record >= 0) {
        const auto at = static_cast<std::uint32_t>(record);
        // A record opens a run in which characters and indices rise together: three characters
        // past its key, the index is three past its value.
        linear = gb18030_.Value(at) + unit - gb18030_.Key(at);
        // A character between two runs has no four-byte code: the index it
        // would get belongs to the next run's first character.
        if (at + 1 < gb18030_.Count() && linear >= gb18030_.Value(at + 1)) return 0;
    }
    if (linear > kGb18030LastBmpIndex) return 0;
    Gb18030FourBytes(linear, bytes);
    return 4;
}

}  // namespace velka
