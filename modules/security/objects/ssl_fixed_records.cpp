/*
 * Reads and writes a one-byte record whose only legal value is 1. Without input the read stays
 * pending in state 1.
 */
#include "security/objects/ssl_fixed_records.h"

#include "security/objects/ssl_fields.h"

namespace velka {

const unsigned char* SslChangeCipherSpec::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (remaining == 0) {
        read_state_ = 1;
        return input;
    }
    const unsigned char byte = *input++;
    --remaining;
    read_state_ = 0;
    // The wrong byte is already consumed and the read ended when the error is raised.
    if (byte != 1) Raise(kSslClassFatal, kSslIllegalParameter);
    return input;
}

unsigned char* SslChangeCipherSpec::WriteTo(unsigned char* output) const {
    return WriteUint8(output, 1);
}

}  // namespace velka
