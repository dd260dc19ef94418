#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "security/certificates/certificate_details.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_error_status.h"

namespace velka {

class CertificateListEntry;
class SslCertificateRequest;
class SslConnectionState;
class SslHandshakeMessage;
class SslPublicKey;
class SslServerKeyExchange;
class SslSignature;
class SslVector16List;
class SslVector24List;

// A personal certificate the server may be offered, with the authorities of
// its chain (all store entries, not owned).
class ClientCertificateCandidate : public ListLink, public HeapObject {
public:
    ~ClientCertificateCandidate() override { Unlink(); }

    CertificateListEntry* entry = nullptr;
    std::vector<CertificateListEntry*> chain;
};

// What a server message did to the key exchange.
enum class KeyExchangeStep : int {
    kContinue = 0,
    // A certificate chain was checked and is to be evaluated.
    kChainChecked = 1,
    // The server asked for a client certificate and candidates exist.
    kCandidates = 2,
    // ServerHelloDone came: the client's flight can start.
    kServerDone = 3,
    // Failed; the error is raised on the handler.
    kFailed = 4,
    // As kChainChecked, with an expired certificate in the chain.
    kChainExpired = 5,
};

// The key exchange of a connection state: takes the server's messages
// between ServerHello and ServerHelloDone, checks the server's chain against
// the security store, and writes the client's flight message by message
// (Certificate, ClientKeyExchange, CertificateVerify). Its errors go to the
// connection through the parent of its error status.
class SslKeyExchange : public SslErrorStatus {
public:
    // Bits of an entry of the problem array this handler sets.
    static constexpr std::uint32_t kTrustedAuthority = 0x1;
    static constexpr std::uint32_t kDistrustedAuthority = 0x2;
    static constexpr std::uint32_t kUnknownIssuer = 0x10;
    static constexpr std::uint32_t kUnknownSelfIssued = 0x20;

    ~SslKeyExchange() override;

    // Whether a server key of that many bits is too long for the suite, so
    // that a temporary key must come in a ServerKeyExchange.
    [[nodiscard]] virtual bool NeedsTemporaryKey(std::uint32_t /*bits*/) const { return false; }
    [[nodiscard]] virtual SslKeyExchange* CreateNew() const = 0;
    virtual KeyExchangeStep ProcessServerMessage(SslHandshakeMessage& message) = 0;
    // The next message of the client's flight (the caller owns and sends
    // it), or null.
    [[nodiscard]] virtual SslHandshakeMessage* NextClientMessage() = 0;
    [[nodiscard]] virtual const SslByteVector& GetPremasterSecret() const = 0;
    virtual void ClearPremasterSecret() = 0;
    [[nodiscard]] virtual bool ClientCertificateRequested() const = 0;
    // The master secret and keys are to be derived now.
    [[nodiscard]] virtual bool KeyExchangeDone() const = 0;
    [[nodiscard]] virtual bool FlightFinished() const = 0;
    // The change-cipher-spec and Finished are to be sent.
    [[nodiscard]] virtual bool ChangeCipherSpecDue() const = 0;

    void SetConnectionState(SslConnectionState* state) { state_ = state; }
    [[nodiscard]] CertificateDetails& GetCertificateDetails() { return details_; }
    [[nodiscard]] CertificateStatusEntry* GetProblemFlags(std::uint32_t& count) const {
        count = problem_count_;
        return problems_.get();
    }
    // The session's chains, or a shared empty list without a session.
    [[nodiscard]] SslVector24List* GetServerChainList();
    [[nodiscard]] SslVector24List* GetClientChainList();
    // The candidates found for a CertificateRequest; the caller owns them.
    [[nodiscard]] ListHead* TakeCandidates();
    // The chosen candidate's certificate and chain become the session's
    // client chain and the key signs the CertificateVerify (both owned from
    // now on; null candidate: nothing).
    void SetClientCertificate(ClientCertificateCandidate* candidate, SslPublicKey* private_key);
    // Signs the handshake's MD5 and SHA-1 values into the body with the
    // client's key.
    void FillCertificateVerify(SslSignature& body);
    void Release();

protected:
    SslConnectionState* state_ = nullptr;
    ListHead* candidates_ = nullptr;
    CertificateDetails details_;
    std::unique_ptr<CertificateStatusEntry[]> problems_;
    std::uint32_t problem_count_ = 0;
};

// The RSA key exchange: the premaster secret goes to the server encrypted
// under its certificate's key, or under the temporary key of a
// ServerKeyExchange.
class RsaKeyExchange : public SslKeyExchange {
public:
    RsaKeyExchange();
    ~RsaKeyExchange() override;

    [[nodiscard]] SslKeyExchange* CreateNew() const override;
    KeyExchangeStep ProcessServerMessage(SslHandshakeMessage& message) override;
    [[nodiscard]] SslHandshakeMessage* NextClientMessage() override;
    [[nodiscard]] const SslByteVector& GetPremasterSecret() const override { return premaster_; }
    void ClearPremasterSecret() override { premaster_.Resize(0); }
    [[nodiscard]] bool ClientCertificateRequested() const override { return certificate_request_seen_; }
    [[nodiscard]] bool KeyExchangeDone() const override { return key_exchange_done_; }
    [[nodiscard]] bool FlightFinished() const override { return finished_; }
    [[nodiscard]] bool ChangeCipherSpecDue() const override { return change_cipher_spec_due_; }

    // The server's chain checked against the store; false with the pair in
    // the alert when it is refused or the check failed. A warning (an
    // unknown authority, an expired certificate) leaves its pair in the
    // alert and answers true.
    bool VerifyServerChain(SslAlert* alert);
    // The server key from the first certificate; false after raising.
    bool TakeServerKey();
    bool CheckServerKeyExchange(SslServerKeyExchange& body, SslAlert* alert);
    bool UseServerKeyExchangeKey(SslServerKeyExchange& body);
    // The personal certificates the request's types accept; answers their
    // number.
    std::uint32_t CollectClientCertificates(SslCertificateRequest& request);
    [[nodiscard]] SslPublicKey* ServerKey() const { return server_key_; }

private:
    [[nodiscard]] SslHandshakeMessage* NewMessage();
    [[nodiscard]] SslHandshakeMessage* CertificateMessage(bool& stop);
    [[nodiscard]] SslHandshakeMessage* ClientKeyExchangeMessage();
    // The description of the suite and the server key, and the level.
    bool DescribeSecurity();
    KeyExchangeStep Fail(int error_class, int code, bool finish);
    void SetServerKey(SslPublicKey* key);

    bool certificate_seen_ = false;
    bool temporary_key_needed_ = false;
    bool server_key_exchange_seen_ = false;
    bool certificate_request_seen_ = false;
    bool certificate_step_done_ = false;
    bool certificate_verify_produced_ = false;
    bool certificate_verify_needed_ = false;
    bool client_key_exchange_produced_ = false;
    bool key_exchange_done_ = false;
    bool server_hello_done_seen_ = false;
    bool finished_ = false;
    bool change_cipher_spec_due_ = false;
    SslSecretVector16 premaster_;
    SslPublicKey* server_key_ = nullptr;
};

// The RSA key exchange of the export suites: a server key above 512 bits
// needs a temporary key.
class ExportRsaKeyExchange : public RsaKeyExchange {
public:
    [[nodiscard]] bool NeedsTemporaryKey(std::uint32_t bits) const override { return bits > 512; }
    [[nodiscard]] SslKeyExchange* CreateNew() const override;
};

// The key exchange of suites without one: nothing is sent.
class NullKeyExchange : public SslKeyExchange {
public:
    [[nodiscard]] SslKeyExchange* CreateNew() const override;
    KeyExchangeStep ProcessServerMessage(SslHandshakeMessage& message) override;
    [[nodiscard]] SslHandshakeMessage* NextClientMessage() override;
    [[nodiscard]] const SslByteVector& GetPremasterSecret() const override { return empty_; }
    void ClearPremasterSecret() override {}
    [[nodiscard]] bool ClientCertificateRequested() const override { return false; }
    [[nodiscard]] bool KeyExchangeDone() const override { return finished_; }
    [[nodiscard]] bool FlightFinished() const override { return finished_; }
    [[nodiscard]] bool ChangeCipherSpecDue() const override { return finished_; }

private:
    bool finished_ = false;
    bool server_hello_done_seen_ = false;
    SslSecretVector16 empty_;
};

// The handler prototype of a key-exchange kind of the suite table (0 none,
// 1 export RSA, 2 and 3 RSA); null for other kinds. Connection states get
// theirs with CreateNew.
[[nodiscard]] const SslKeyExchange* KeyExchangePrototype(int kind);

// The chain of a personal entry through the store's authorities into the
// candidate: -1 on an error (in the alert, or an unusable entry), else 0 when
// the request names authorities and no issuer was found, 2 when the chain
// reached a self-issued root, 1 otherwise.
int AssembleClientChain(ClientCertificateCandidate& candidate, CertificateListEntry& entry,
                        const SslVector16List& authorities, SslAlert* alert);

}  // namespace velka
