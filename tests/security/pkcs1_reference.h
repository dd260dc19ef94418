#pragma once

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstddef>

#include "ssl_test_bytes.h"

namespace velka::testing {

// One PKCS #1 operation of libcrypto called directly: the reference the
// project's own RSA is checked against. Empty when it fails.
inline Bytes DirectRsa(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*),
                       int (*operation)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*, std::size_t),
                       const Bytes& input) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    Bytes out(512);
    std::size_t size = out.size();
    const bool done = context && init(context) == 1 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                      operation(context, out.data(), &size, input.data(), input.size()) == 1;
    EVP_PKEY_CTX_free(context);
    out.resize(done ? size : 0);
    return out;
}

// The MD5 digest followed by the SHA-1 digest of the data, as libcrypto
// computes them.
inline Bytes Md5Sha1(const Bytes& data) {
    Bytes out(36);
    EVP_Digest(data.data(), data.size(), out.data(), nullptr, EVP_md5(), nullptr);
    EVP_Digest(data.data(), data.size(), out.data() + 16, nullptr, EVP_sha1(), nullptr);
    return out;
}

}  // namespace velka::testing
