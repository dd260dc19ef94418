/*
 * Passes data through by copying it, or raises and writes nothing when it exceeds the capacity.
 */
#include "security/objects/ssl_null_cipher.h"

#include <cstring>

namespace velka {

unsigned char* SslNullCipher::EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                            std::size_t& produced, std::size_t capacity) {
    produced = 0;
    if (length > capacity) {
        Raise(kSslClassFatal, kSslInternalError);
        return output;
    }
    // memmove allows overlapping buffers; equal pointers need no copy.
    if (length > 0 && input != output) std::memmove(output, input, length);
    produced = length;
    return output + length;
}

}  // namespace velka
