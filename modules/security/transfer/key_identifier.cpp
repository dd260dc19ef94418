/*
 * Encodes the public part of a key and hashes it with SHA-1 into a 20-byte identifier.
 */
#include "security/transfer/key_identifier.h"

#include "security/objects/crypto_library.h"

namespace velka {

bool PublicKeyIdentifier(const EVP_PKEY* key, SslByteVector& public_der, SslByteVector& identifier) {
    public_der.Resize(0);
    identifier.Resize(0);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A null key fails here, before anything is encoded; the error queue is drained on success and
    // failure alike.
    const bool done = key && public_der.EncodeWith(i2d_PublicKey, key) && public_der.Length() > 0 &&
                      EVP_Digest(public_der.Data(), public_der.Length(), digest, &size, EVP_sha1(), nullptr) == 1;
    DrainCryptoLibraryErrors();
    if (!done) return false;
    identifier.Assign(digest, size);
    return !identifier.IsRaised();
}

}  // namespace velka
