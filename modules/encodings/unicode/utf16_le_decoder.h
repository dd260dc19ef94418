/*
 * Sets the shared unit decoder to take the first byte of each pair as the low one.
 */
#pragma once

#include "encodings/unicode/utf16_unit_decoder.h"

namespace velka {

// Little-endian UTF-16.
class Utf16LeDecoder final : public Utf16UnitDecoder {
public:
    Utf16LeDecoder() : Utf16UnitDecoder(false) {}
};

}  // namespace velka
