#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/uni_string.h"

namespace velka {

class DigestAlgorithm;
class SslCertificate;
class SslCipher;
class SslPublicKey;

// Families of the suite table.
enum class CipherSuiteFamily : int { kSsl2 = 0, kSsl3 = 1 };

// Key exchanges of the suite table: RSA with export keys, RSA, RSA under
// SSL 2.0 (the last two share one descriptor).
enum class KeyExchangeKind : int { kNone = 0, kExportRsa = 1, kRsa = 2, kSsl2Rsa = 3 };

// The number of rows of the suite table.
inline constexpr int kCipherSuiteRowCount = 19;

// One available cipher suite: a row of the suite table whose algorithms the
// library set-up made. Counted: the store's list holds one reference, each
// connection that uses the suite another.
class CipherSuite : public ListLink {
public:
    CipherSuite() = default;
    ~CipherSuite() override = default;

    void AddReference() { ++references_; }
    // Drops a reference; the last one deletes the suite (unlinked first).
    void Release();

    CipherSuiteFamily family = CipherSuiteFamily::kSsl3;
    // The wire code of an SSL 3.0/TLS suite (255, 255 for an SSL 2.0 kind)
    // and the SSL 2.0 kind (0 and the code for an SSL 3.0/TLS suite).
    unsigned char code[2] = {};
    unsigned char ssl2_kind[3] = {};
    // The algorithm objects of the library set-up (not owned).
    SslCipher* cipher = nullptr;
    DigestAlgorithm* digest = nullptr;
    SslCertificate* certificate_kind = nullptr;
    SslPublicKey* public_key = nullptr;
    KeyExchangeKind key_exchange = KeyExchangeKind::kNone;
    int server_key_params_kind = 0;
    int server_key_signature_kind = 0;
    std::uint16_t key_length = 0;
    std::uint16_t export_rsa_bits = 0;
    std::uint16_t export_key_length = 0;
    UniString description;
    UniString key_exchange_name;
    UniString cipher_name;
    UniString digest_name;
    int security_level = 0;

private:
    int references_ = 1;
};

// The index-th row of the suite table (in table order) whose cipher, digest,
// certificate and key objects all exist, as a new suite; null past the last
// or when the library is not set up. Throws a status when memory runs out.
[[nodiscard]] CipherSuite* GetAvailableCipherSuite(int index);
// Appends every available suite, in table order, to the list.
void BuildAvailableCipherSuites(ListHead& list);
// The first suite of the list with the code, or with the SSL 2.0 kind.
[[nodiscard]] CipherSuite* FindCipherSuiteByCode(const ListHead& list, unsigned char first, unsigned char second);
[[nodiscard]] CipherSuite* FindCipherSuiteBySsl2Kind(const ListHead& list, const unsigned char* kind);

}  // namespace velka
