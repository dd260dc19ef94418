/*
 * Writes one decoded unit, raising the invalid count when that unit is U+FFFD.
 */
#include "encodings/cjk/jis_decoder_base.h"

#include "encodings/converters/decoder_output.h"

namespace velka {

void JisDecoderBase::PutCounted(DecoderOutput& out, char16_t unit) {
    if (unit == kReplacementCharacter) ++invalid_count_;
    out.Put(unit);
}

}  // namespace velka
