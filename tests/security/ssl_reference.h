/*
 * Supplies expected values for the security tests from outside the project: a Python script
 * answers SSL 3.0 requests, and libcrypto derives the TLS 1.0 PRF. Both signal failure by an empty
 * result, so callers must check for one before comparing.
 */
#pragma once

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "crypto_test_support.h"

namespace velka::testing {

// Answers of the SSL 3.0 reference script (Python's hashlib, no code of the
// project), one per request line; empty when the script cannot run.
inline std::vector<std::string> Ssl3Reference(const std::vector<std::string>& requests) {
    // mkstemp replaces the X's in place, so from here on the string is the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "velka-ssl3-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return {};
    close(descriptor);
    {
        // The inner block closes the stream, which flushes the requests before the shell opens the
        // file as the script's input.
        std::ofstream out(pattern);
        for (const std::string& request : requests) out << request << '\n';
    }
    const std::string command =
        "python3 \"" VELKA_SOURCE_DIR "/tests/security/fixtures/ssl3_reference.py\" < \"" + pattern + "\"";
    std::vector<std::string> answers;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // An answer must fit in 4095 characters with its newline to stay a single entry.
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            answers.push_back(text);
        }
        pclose(pipe);
    }
    std::filesystem::remove(pattern);
    return answers;
}

// The hex of bytes for a request ("-" for none).
inline std::string RequestHex(const Bytes& bytes) { return bytes.empty() ? "-" : Hex(bytes); }

// TLS 1.0's PRF as libcrypto's own key derivation computes it.
inline Bytes LibraryTlsPrf(const Bytes& secret, const std::string& label, const Bytes& seed, std::size_t n) {
    Bytes out(n);
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "TLS1-PRF", nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // The KDF has no separate label parameter, so the label goes in front of the seed.
    Bytes full_seed(label.begin(), label.end());
    full_seed.insert(full_seed.end(), seed.begin(), seed.end());
    unsigned char empty = 0;
    // The parameters only point at the secret and seed, which must stay alive until the derivation
    // is done. An empty secret borrows the address of a dummy byte with length 0.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>("MD5-SHA1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET,
                                          secret.empty() ? &empty : const_cast<unsigned char*>(secret.data()),
                                          secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, full_seed.data(), full_seed.size()),
        OSSL_PARAM_construct_end(),
    };
    const bool done = context && EVP_KDF_derive(context, out.data(), out.size(), params) == 1;
    EVP_KDF_CTX_free(context);
    EVP_KDF_free(kdf);
    if (!done) out.clear();
    return out;
}

// A pattern of n bytes starting at first.
inline Bytes Pattern(std::size_t n, unsigned first) {
    Bytes bytes(n);
    // The values wrap at 256: starting at 250 gives 250, 1, 8. As 7 is odd, the pattern repeats
    // only after 256 bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(first + i * 7);
    return bytes;
}

}  // namespace velka::testing
