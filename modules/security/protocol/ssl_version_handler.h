#pragma once

#include <cstdint>

#include "security/objects/ssl_error_status.h"

namespace velka {

class DigestHandle;
class SslAlert;
class SslByteVector;
class SslCipherState;
class SslMac;
class SslProtocolVersion;
class SslRecord;

// The secrets a version handler is given or hands out. SSL 2.0 reads kinds
// 1 and 2 as its connection id and challenge, takes the key argument, and
// feeds the server's challenge and certificate into the response it signs.
enum class SslSecretKind : int {
    kServerRandom = 1,
    kConnectionId = 1,
    kClientRandom = 2,
    kChallenge = 2,
    kMasterSecret = 3,
    kKeyArgument = 4,
    kServerChallenge = 5,
    kServerCertificate = 6,
    kResponseData = 7,
};

// Everything that differs between the protocol versions of a connection
// state: the running handshake hashes and the values made from them
// (CertificateVerify hashes, Finished), the master secret and the record
// keys, the record and MAC objects of the version, and which errors are told
// to the peer as which alert. The write cipher state of a client is the
// client's direction, the read state the server's.
class SslVersionHandler : public SslErrorStatus {
public:
    // The version filled into the record, which is answered.
    virtual SslProtocolVersion& GetVersion(SslProtocolVersion& version) const = 0;
    // A new MAC object of the version, or null.
    [[nodiscard]] virtual SslMac* CreateMac() const = 0;
    // A new empty record for reading under the read protection kind (0 none,
    // 1 to 3 protected: 2 and 3 with a cipher), or null.
    [[nodiscard]] virtual SslRecord* CreateRecord(int read_protection_kind) const = 0;
    // The templates of the hashes: the handler keeps a copy and starts a
    // running handshake hash from it.
    virtual void SetMd5Digest(const DigestHandle& handle) = 0;
    virtual void SetSha1Digest(const DigestHandle& handle) = 0;
    // Handshake bytes into the running hashes (null: nothing).
    virtual void HashHandshake(const unsigned char* bytes, std::uint32_t length) = 0;
    // What a CertificateVerify signs: 16 bytes into md5, 20 into sha1
    // (nothing when either is missing). The running hashes go on.
    virtual void GetVerifyHashes(unsigned char* md5, unsigned char* sha1) = 0;
    // The Finished value of the client (true) or the server.
    virtual void ComputeFinished(bool client, SslByteVector& output) = 0;
    virtual void SetSecret(SslSecretKind kind, const SslByteVector& vector) = 0;
    // The secret of the kind into the output; empty when the version keeps
    // none of that kind.
    virtual void GetSecret(SslSecretKind kind, SslByteVector& output) = 0;
    // The master secret from the premaster secret; without a result the
    // output keeps its content.
    virtual void DeriveMasterSecret(SslByteVector& output, const SslByteVector& premaster) = 0;
    // MAC secrets, keys and IVs of both directions from the master secret;
    // export suites derive their keys from export_key_length bytes.
    virtual void DeriveKeys(const SslByteVector& master_secret, SslCipherState& write, SslCipherState& read,
                            bool exportable, std::uint16_t export_key_length) = 0;
    // Rewrites the pair in the alert into what the version tells the peer;
    // true when it is to be sent. from_alert: the error came from the peer's
    // alert.
    virtual bool PrepareAlert(SslAlert& alert, bool from_alert) const = 0;
    [[nodiscard]] virtual bool AlertsAllowed() const = 0;
    // A new handler of the same version in its initial state, or null.
    [[nodiscard]] virtual SslVersionHandler* CreateNew() const = 0;
};

}  // namespace velka
