#pragma once

#include <openssl/evp.h>

#include <string>

namespace velka::test {

// The MD5 digest of a text in lower-case hexadecimal, computed by libcrypto
// apart from the code under test.
inline std::string Md5Hex(const std::string& text) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), bytes, &length, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}

}  // namespace velka::test
