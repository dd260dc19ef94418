#pragma once

namespace velka {

// What a ServerKeyExchange body learns from the handshake state of its
// connection: the kind of the server's key parameters and of the signature
// over them. The connection's handshake state implements it; until one is
// handed to a body, the body reads its parameters as raw bytes without a
// signature.
class SslKeyExchangeContext {
public:
    virtual ~SslKeyExchangeContext() = default;
    // 0 none, 1 and 2 RSA parameters (2 for the export suites), 6 raw.
    [[nodiscard]] virtual int ServerKeyParamsKind() const = 0;
    // 0 none, 1 RSA (MD5 and SHA-1), 2 DSA (SHA-1).
    [[nodiscard]] virtual int SignatureKind() const = 0;
};

}  // namespace velka
