#pragma once

#include <cstdint>

#include "security/objects/digest_handle.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_version_handler.h"

namespace velka {

class SslSymmetricCipher;

// What SSL 3.0 and TLS 1.0 share: the templates and running hashes of MD5
// and SHA-1, the two randoms and the master secret, and the way keys are cut
// from the key block. Each version supplies its key-material function, its
// hashes and Finished value, and its export keys.
class Ssl3FamilyHandler : public SslVersionHandler {
public:
    Ssl3FamilyHandler();

    void ClearError() override;
    // A protected record (18432 bytes at most) while the read side has a
    // cipher (kinds 2 and 3), else a plaintext one.
    [[nodiscard]] SslRecord* CreateRecord(int read_protection_kind) const override;
    void SetMd5Digest(const DigestHandle& handle) override;
    void SetSha1Digest(const DigestHandle& handle) override;
    void HashHandshake(const unsigned char* bytes, std::uint32_t length) override;
    void SetSecret(SslSecretKind kind, const SslByteVector& vector) override;
    void GetSecret(SslSecretKind kind, SslByteVector& output) override;
    void DeriveMasterSecret(SslByteVector& output, const SslByteVector& premaster) override;
    void DeriveKeys(const SslByteVector& master_secret, SslCipherState& write, SslCipherState& read,
                    bool exportable, std::uint16_t export_key_length) override;
    [[nodiscard]] bool AlertsAllowed() const override { return true; }

    // The version's key-material function: n bytes made from the secret, the
    // label (TLS only) and the seed into the wiping output. False, with the
    // output empty, when it cannot be made.
    virtual bool KeyMaterial(std::uint32_t n, const SslByteVector& secret, const char* label,
                             const SslByteVector& seed, SslByteVector& output) = 0;

protected:
    // The keys of an export suite from the key bytes of each direction
    // (export_key_length bytes each); either cipher may be null.
    virtual void DeriveExportKeys(const unsigned char* client_key_bytes, const unsigned char* server_key_bytes,
                                  std::uint32_t export_key_length, SslSymmetricCipher* write,
                                  SslSymmetricCipher* read) = 0;

    DigestHandle md5_template_;
    DigestHandle sha1_template_;
    DigestHandle md5_running_;
    DigestHandle sha1_running_;
    SslSecretVector16 server_random_;
    SslSecretVector16 client_random_;
    SslSecretVector16 master_secret_;
};

}  // namespace velka
