#pragma once

#include "security/protocol/ssl3_family_handler.h"

namespace velka {

// The handler of SSL 3.0 (version 3.0), after the SSL 3.0 protocol
// specification of November 1996: the MD5 and SHA-1 constructions with pad
// runs for the hashes, the Finished value and the record MAC, and the
// key-material function of the letters "A", "BB", "CCC"...
class Ssl3VersionHandler : public Ssl3FamilyHandler {
public:
    SslProtocolVersion& GetVersion(SslProtocolVersion& version) const override;
    [[nodiscard]] SslMac* CreateMac() const override;
    void GetVerifyHashes(unsigned char* md5, unsigned char* sha1) override;
    // 36 bytes: the MD5 part, then the SHA-1 part, with the sender "CLNT" or
    // "SRVR".
    void ComputeFinished(bool client, SslByteVector& output) override;
    bool PrepareAlert(SslAlert& alert, bool from_alert) const override;
    [[nodiscard]] SslVersionHandler* CreateNew() const override;
    // MD5(secret, SHA-1("A", secret, seed)), MD5(secret, SHA-1("BB", secret,
    // seed)), ... cut to n bytes; the label is not used.
    bool KeyMaterial(std::uint32_t n, const SslByteVector& secret, const char* label, const SslByteVector& seed,
                     SslByteVector& output) override;

protected:
    // Keys MD5(key bytes, client random, server random) and MD5(key bytes,
    // server random, client random); IVs MD5 of the two randoms in the same
    // orders.
    void DeriveExportKeys(const unsigned char* client_key_bytes, const unsigned char* server_key_bytes,
                          std::uint32_t export_key_length, SslSymmetricCipher* write,
                          SslSymmetricCipher* read) override;

private:
    // The two hashes of the running handshake with the sender (4 bytes) or
    // without one (null).
    void ComputeHashes(unsigned char* md5, unsigned char* sha1, const char* sender);
};

}  // namespace velka
