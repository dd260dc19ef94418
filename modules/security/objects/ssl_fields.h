#pragma once

#include <cstdint>

namespace velka {

// Readers and writers of the big-endian fields every record is made of.
//
// A record reads its fields in one resumable read numbered by its read state
// (step). A field of more than one byte numbered k is read so: in state k
// the value becomes 0, the scratch counter the field size and the state
// k+1; in state k+1 each input byte is shifted into the value until the
// counter reaches 0, when the state becomes k+2. A one-byte field is read in
// state k or k+1 when input remains and moves to k+2. The next field of a
// record so has the number k+2; a reader called in any other state consumes
// nothing. Each answers the advanced input position.
const unsigned char* ReadUint8Field(const unsigned char* input, std::uint32_t& remaining, std::uint32_t& value,
                                    int& step, int k);
// size is 2, 3 or 4.
const unsigned char* ReadUintField(const unsigned char* input, std::uint32_t& remaining, std::uint32_t& value,
                                   int& step, int k, std::uint32_t& scratch, int size);
inline const unsigned char* ReadUint16Field(const unsigned char* input, std::uint32_t& remaining,
                                            std::uint32_t& value, int& step, int k, std::uint32_t& scratch) {
    return ReadUintField(input, remaining, value, step, k, scratch, 2);
}
inline const unsigned char* ReadUint24Field(const unsigned char* input, std::uint32_t& remaining,
                                            std::uint32_t& value, int& step, int k, std::uint32_t& scratch) {
    return ReadUintField(input, remaining, value, step, k, scratch, 3);
}
inline const unsigned char* ReadUint32Field(const unsigned char* input, std::uint32_t& remaining,
                                            std::uint32_t& value, int& step, int k, std::uint32_t& scratch) {
    return ReadUintField(input, remaining, value, step, k, scratch, 4);
}

// Copies at most the missing part (size - copied) of a fixed-size field into
// destination + copied and advances both counters.
const unsigned char* ReadBytesField(const unsigned char* input, std::uint32_t& remaining,
                                    unsigned char* destination, std::uint32_t& copied, std::uint32_t size);

// Big-endian writers; each answers the position after the field (the 24-bit
// writer writes the low 24 bits).
unsigned char* WriteUint8(unsigned char* output, std::uint32_t value);
unsigned char* WriteUint16(unsigned char* output, std::uint32_t value);
unsigned char* WriteUint24(unsigned char* output, std::uint32_t value);
unsigned char* WriteUint32(unsigned char* output, std::uint32_t value);
// The 64-bit sequence number of the record MACs as 8 bytes.
unsigned char* WriteUint64(unsigned char* output, std::uint64_t value);
// The low size bytes (1 to 4) of value.
unsigned char* WriteUintOfSize(unsigned char* output, std::uint32_t value, int size);

// Zeroes length bytes of the buffer (from AllocateOrNull or AllocateOrThrow),
// then frees it; null is ignored.
void WipeAndFree(void* buffer, std::uint32_t length);

// Zeroes memory in a way the optimiser keeps (secrets about to be freed).
void WipeBytes(void* buffer, std::size_t length);

}  // namespace velka
