#pragma once

#include <openssl/evp.h>

#include "security/objects/ssl_byte_vector.h"

namespace velka {

// The public part of a key in its PKCS #1 encoding and the SHA-1 digest of
// that encoding, which identifies the key in the security store. False
// when the key cannot be encoded.
[[nodiscard]] bool PublicKeyIdentifier(const EVP_PKEY* key, SslByteVector& public_der, SslByteVector& identifier);

}  // namespace velka
