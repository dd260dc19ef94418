/*
 * Reads and writes the big-endian fields of records and wipes memory. The readers take what input
 * there is, lower the remaining count and keep their progress in variables of the caller, so a
 * field cut off by the end of the input resumes on the next call. The caller must leave those
 * variables alone in between.
 */
#include "security/objects/ssl_fields.h"

#include <algorithm>
#include <cstring>

#include <openssl/crypto.h>

#include "core/allocation.h"
#include "core/records/big_endian.h"

namespace velka {

const unsigned char* ReadUint8Field(const unsigned char* input, std::uint32_t& remaining, std::uint32_t& value,
                                    int& step, int k) {
    // Without input, value and step stay unchanged, so the same call can be repeated.
    if ((step == k || step == k + 1) && remaining > 0) {
        value = *input++;
        --remaining;
        step = k + 2;
    }
    return input;
}

const unsigned char* ReadUintField(const unsigned char* input, std::uint32_t& remaining, std::uint32_t& value,
                                   int& step, int k, std::uint32_t& scratch, int size) {
    // The set-up runs once per field, even with no input; a resumed call arrives in k + 1 and
    // keeps the partial value.
    if (step == k) {
        value = 0;
        scratch = static_cast<std::uint32_t>(size);
        step = k + 1;
    }
    while (step == k + 1 && remaining > 0) {
        // For two bytes 0x01 0x2C the value is 1, then 256 + 44 = 300.
        value = (value << 8) | *input++;
        --remaining;
        if (--scratch == 0) step = k + 2;
    }
    return input;
}

const unsigned char* ReadBytesField(const unsigned char* input, std::uint32_t& remaining,
                                    unsigned char* destination, std::uint32_t& copied, std::uint32_t size) {
    // The caller sets copied to 0 before a new field; a full field consumes nothing.
    if (copied >= size) return input;
    const std::uint32_t n = std::min(remaining, size - copied);
    if (n) std::memcpy(destination + copied, input, n);
    copied += n;
    remaining -= n;
    return input + n;
}

unsigned char* WriteUintOfSize(unsigned char* output, std::uint32_t value, int size) {
    PutBigEndian(value, size, output);
    return output + size;
}

unsigned char* WriteUint8(unsigned char* output, std::uint32_t value) { return WriteUintOfSize(output, value, 1); }
unsigned char* WriteUint16(unsigned char* output, std::uint32_t value) { return WriteUintOfSize(output, value, 2); }
unsigned char* WriteUint24(unsigned char* output, std::uint32_t value) { return WriteUintOfSize(output, value, 3); }
unsigned char* WriteUint32(unsigned char* output, std::uint32_t value) { return WriteUintOfSize(output, value, 4); }

unsigned char* WriteUint64(unsigned char* output, std::uint64_t value) {
    // The high half goes first, so all 8 bytes are in big-endian order.
    output = WriteUint32(output, static_cast<std::uint32_t>(value >> 32));
    return WriteUint32(output, static_cast<std::uint32_t>(value));
}

void WipeBytes(void* buffer, std::size_t length) {
    // A plain memset just before a free may be optimised away.
    if (buffer && length) OPENSSL_cleanse(buffer, length);
}

void WipeAndFree(void* buffer, std::uint32_t length) {
    if (!buffer) return;
    WipeBytes(buffer, length);
    Deallocate(buffer);
}

}  // namespace velka
