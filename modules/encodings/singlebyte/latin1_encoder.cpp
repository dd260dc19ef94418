/*
 * Encodes through the shared EncodeSingleBytes, with limit_ as the bound and no table.
 */
#include "encodings/singlebyte/latin1_encoder.h"

#include "encodings/singlebyte/single_byte_encoding.h"

namespace velka {

int Latin1Encoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                           int& read) {
    // The lookup answers -1, the value SingleByteEncoder's search gives for a missing record.
    return EncodeSingleBytes(static_cast<const std::uint8_t*>(source), source_size,
                             static_cast<std::uint8_t*>(destination), destination_size, limit_,
                             invalid_count_, read, [](char16_t) { return -1; });
}

}  // namespace velka
