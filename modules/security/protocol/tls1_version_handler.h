#pragma once

#include "security/protocol/ssl3_family_handler.h"

namespace velka {

// The handler of TLS 1.0 (version 3.1, RFC 2246): HMAC record MACs, and the
// pseudo-random function of MD5 and SHA-1 for the master secret, the key
// block, the export keys and the Finished value.
class Tls1VersionHandler : public Ssl3FamilyHandler {
public:
    SslProtocolVersion& GetVersion(SslProtocolVersion& version) const override;
    [[nodiscard]] SslMac* CreateMac() const override;
    // The MD5 and SHA-1 digests of the handshake so far.
    void GetVerifyHashes(unsigned char* md5, unsigned char* sha1) override;
    // 12 bytes: PRF(master secret, "client finished" or "server finished",
    // MD5 and SHA-1 of the handshake).
    void ComputeFinished(bool client, SslByteVector& output) override;
    bool PrepareAlert(SslAlert& alert, bool from_alert) const override;
    [[nodiscard]] SslVersionHandler* CreateNew() const override;
    // PRF(secret, label, seed) = P_MD5(first half) XOR P_SHA1(second half);
    // the halves share the middle byte of an odd secret.
    bool KeyMaterial(std::uint32_t n, const SslByteVector& secret, const char* label, const SslByteVector& seed,
                     SslByteVector& output) override;

    // A new handler with copies of the other's randoms and of its templates
    // and running hashes with their state; the master secret is not copied.
    [[nodiscard]] Tls1VersionHandler* CreateCopy() const;

protected:
    // Keys PRF(key bytes, "client write key" or "server write key", client
    // random and server random) of the cipher's key length; IVs from
    // PRF(empty secret, "IV block", the same seed).
    void DeriveExportKeys(const unsigned char* client_key_bytes, const unsigned char* server_key_bytes,
                          std::uint32_t export_key_length, SslSymmetricCipher* write,
                          SslSymmetricCipher* read) override;

private:
    // P_hash of RFC 2246 over the template's HMAC: n bytes into output
    // (false when the MAC cannot be made).
    bool PHash(std::uint32_t n, const unsigned char* secret, std::uint32_t secret_length, const char* label,
               const SslByteVector& seed, const DigestHandle& model, SslByteVector& output);
};

}  // namespace velka
