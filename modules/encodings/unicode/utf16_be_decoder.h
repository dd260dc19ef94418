/*
 * Sets the shared unit decoder to take the first byte of each pair as the high one.
 */
#pragma once

#include "encodings/unicode/utf16_unit_decoder.h"

namespace velka {

// Big-endian UTF-16.
class Utf16BeDecoder final : public Utf16UnitDecoder {
public:
    Utf16BeDecoder() : Utf16UnitDecoder(true) {}
};

}  // namespace velka
