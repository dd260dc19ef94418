#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_error_status.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_key_exchange_context.h"
#include "security/objects/ssl_record_list.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

class SslCertificate;
class SslCipherState;
class SslKeyExchange;
class SslSession;
class SslVersionHandler;

// One state of a secure connection: the current one, whose protection the
// records read and written now use, or the pending one a handshake
// negotiates. It owns its version handler, its key-exchange handler, the
// verified server chain and the cipher state of each direction (with the
// version its records carry), and holds what the handshake negotiates: the
// randoms, the offered version and the kinds of the server's key parameters
// and signature, which ServerKeyExchange bodies take from it.
class SslConnectionState : public SslErrorStatus, public SslKeyExchangeContext {
public:
    SslConnectionState() = default;
    ~SslConnectionState() override;
    SslConnectionState(const SslConnectionState&) = delete;
    SslConnectionState& operator=(const SslConnectionState&) = delete;

    void ClearError() override;

    // Each takes ownership (null: none), deletes what it held and becomes
    // the parent of the new part's errors.
    void SetVersionHandler(SslVersionHandler* handler);
    void SetKeyExchange(SslKeyExchange* handler);
    void SetVerifiedChain(SslCertificate* chain);
    void SetReadState(SslCipherState* state);
    void SetWriteState(SslCipherState* state);
    // Hand a direction's cipher state out; the state forgets it.
    [[nodiscard]] SslCipherState* TakeReadState();
    [[nodiscard]] SslCipherState* TakeWriteState();

    [[nodiscard]] SslVersionHandler* VersionHandler() const { return handler_; }
    [[nodiscard]] SslKeyExchange* KeyExchange() const { return key_exchange_; }
    [[nodiscard]] SslCertificate* VerifiedChain() const { return verified_chain_; }
    [[nodiscard]] int ServerKeyParamsKind() const override { return params_kind; }
    [[nodiscard]] int SignatureKind() const override { return signature_kind; }
    [[nodiscard]] SslCipherState* ReadState() const { return read_; }
    [[nodiscard]] SslCipherState* WriteState() const { return write_; }
    // The version negotiated (3.1 until a handler is installed).
    [[nodiscard]] SslProtocolVersion& NegotiatedVersion() { return negotiated_; }

    // The session (not owned here) and the certificate object whose
    // CreateNew makes chain objects (the library's; not owned).
    SslSession* session = nullptr;
    const SslCertificate* certificate_kind = nullptr;
    SslVector16 client_random;
    SslVector16 server_random;
    SslProtocolVersion offered_version;
    // The kinds of the suite: server key parameters (0 none, 1 RSA, 2 RSA
    // of an export suite) and signature (0 none, 1 RSA).
    int params_kind = 0;
    int signature_kind = 0;
    // SSL 2.0: the cipher specs the hello offered and the kind chosen of
    // them; the mark that no server certificate was evaluated (a request
    // for the client's certificate is then refused).
    Ssl2CipherKindList offered_specs;
    Ssl2CipherKind chosen_kind;
    bool no_certificate_request = true;
    // Of the suite: the key material length, the export RSA limit (0 for
    // other suites), the export key length and the write cipher's IV length.
    std::uint16_t key_material_length = 0;
    std::uint16_t export_rsa_limit = 0;
    std::uint16_t export_key_length = 0;
    std::uint16_t iv_length = 0;

private:
    SslVersionHandler* handler_ = nullptr;
    SslKeyExchange* key_exchange_ = nullptr;
    SslCertificate* verified_chain_ = nullptr;
    SslCipherState* read_ = nullptr;
    SslCipherState* write_ = nullptr;
    SslProtocolVersion negotiated_;
};

// Installs the handler of the version in the state: the version becomes the
// negotiated one and that of both directions, and the old handler goes.
// A major below 3 gives SSL 2.0, 3.0 SSL 3.0 and 3.1 TLS 1.0; any other
// version is refused with (2, 40) on the connection. The handler's errors go
// to the connection.
void CreateSslVersionHandler(SslErrorStatus& connection, SslConnectionState& state,
                             const SslProtocolVersion& version);

}  // namespace velka
