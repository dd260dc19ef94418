#pragma once

#include <cstdint>

#include "security/objects/digest_handle.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_version_handler.h"

namespace velka {

// The handler of SSL 2.0 (version 2.0), after the SSL 2.0 specification of
// 1995. The client chooses the master key itself, so there is no master
// secret to derive and no handshake hash or Finished value: the keys come
// from MD5 over the master key, a counter character and the challenge with
// the connection id, each direction's MAC secret is its key, and a running
// MD5 over the keys, the server's challenge and its certificate is what the
// client's certificate answer signs. Only the certificate problems and the
// missing common cipher can be told to the server.
class Ssl2VersionHandler : public SslVersionHandler {
public:
    Ssl2VersionHandler();

    void ClearError() override;
    SslProtocolVersion& GetVersion(SslProtocolVersion& version) const override;
    [[nodiscard]] SslMac* CreateMac() const override;
    // An SSL 2.0 record whatever the protection.
    [[nodiscard]] SslRecord* CreateRecord(int read_protection_kind) const override;
    void SetMd5Digest(const DigestHandle& handle) override;
    void SetSha1Digest(const DigestHandle& /*handle*/) override {}
    void HashHandshake(const unsigned char* /*bytes*/, std::uint32_t /*length*/) override {}
    void GetVerifyHashes(unsigned char* /*md5*/, unsigned char* /*sha1*/) override {}
    void ComputeFinished(bool /*client*/, SslByteVector& /*output*/) override {}
    void SetSecret(SslSecretKind kind, const SslByteVector& vector) override;
    // kResponseData: the DER DigestInfo of the response hash.
    void GetSecret(SslSecretKind kind, SslByteVector& output) override;
    void DeriveMasterSecret(SslByteVector& /*output*/, const SslByteVector& /*premaster*/) override {}
    // Read key KEY-MATERIAL[0, k), write key [k, 2k) for the cipher's key
    // length k, each also its direction's MAC secret; the key argument is
    // both IVs. The export arguments are not used: SSL 2.0 export keys are
    // whole keys of which part went in the clear.
    void DeriveKeys(const SslByteVector& master_secret, SslCipherState& write, SslCipherState& read,
                    bool exportable, std::uint16_t export_key_length) override;
    bool PrepareAlert(SslAlert& alert, bool from_alert) const override;
    [[nodiscard]] bool AlertsAllowed() const override { return false; }
    [[nodiscard]] SslVersionHandler* CreateNew() const override;

    // n bytes of key material (MD5 blocks over the master key, the counter
    // character '0' + i and the seed) into the wiping output; false with the
    // output empty when it cannot be made.
    bool KeyMaterial(std::uint32_t n, const SslByteVector& master_key, const SslByteVector& seed,
                     SslByteVector& output);

private:
    DigestHandle md5_template_;
    DigestHandle response_hash_;
    SslVector16 challenge_;
    SslVector16 connection_id_;
    SslVector16 key_argument_;
};

}  // namespace velka
