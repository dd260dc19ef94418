/*
 * Answers each Decode call with kStatusFailed, whatever the data holds, and keeps no state.
 */
#include "render/decoders/unsupported_format_decoder.h"

#include "core/status.h"

namespace velka {

int UnsupportedFormatDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    (void)data;
    (void)length;
    (void)more_follows;
    return kStatusFailed;
}

}  // namespace velka
