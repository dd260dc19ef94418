#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_message_body.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_signature.h"

namespace velka {

class DigestAlgorithm;
class SslKeyExchangeContext;
class SslPublicKey;

// The ServerRSAParams structure: modulus and public exponent, each behind a
// 2-byte length; both must hold bytes.
class SslRsaParams : public SslMessageBody {
public:
    SslRsaParams();

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] SslVector16& Modulus() { return modulus_; }
    [[nodiscard]] SslVector16& Exponent() { return exponent_; }

private:
    SslVector16 modulus_;
    SslVector16 exponent_;
};

// The ServerKeyExchange body: the server's key parameters, then the signature
// over them. The kinds come from the connection's key-exchange context;
// without one the parameters are taken as raw bytes of the declared length
// and no signature follows.
class SslServerKeyExchange : public SslMessageBody {
public:
    static constexpr int kParamsNone = 0;
    static constexpr int kParamsRsa = 1;
    static constexpr int kParamsRsaExport = 2;
    static constexpr int kParamsRaw = 6;

    SslServerKeyExchange();
    ~SslServerKeyExchange() override;

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;
    // The raw parameters take the declared length.
    void SetDeclaredLength(std::uint32_t length) override;

    // The kinds of the parameters and of the signature from the context
    // (null: nothing changes).
    void SetKeyExchangeContext(const SslKeyExchangeContext* context);
    // Kinds 1 and 2 make RSA parameters, 0 and 6 use the raw bytes; any
    // other kind becomes 6.
    void SetParamsKind(int kind);
    [[nodiscard]] int ParamsKind() const { return params_kind_; }
    // The key the signature is checked with (the public key of the server's
    // certificate; not owned) and the digest templates of the hashes.
    void SetVerification(SslPublicKey* key, const DigestAlgorithm* md5, const DigestAlgorithm* sha1);
    // True when the signature verifies over the client random, the server
    // random and the parameters exactly as they came; otherwise the pair of
    // the failure ((2, 47) for a signature that does not match) is in the
    // alert.
    [[nodiscard]] bool VerifySignature(const SslByteVector& client_random, const SslByteVector& server_random,
                                       SslAlert* alert);
    // Modulus and exponent into out for the RSA kinds; other kinds leave it.
    void CopyRsaParams(SslRsaParams& out) const;
    [[nodiscard]] SslRsaParams* RsaParams() { return rsa_params_; }
    [[nodiscard]] SslSignature& Signature() { return signature_; }

private:
    [[nodiscard]] SslMessageBody& Params() const;

    int params_kind_ = kParamsNone;
    SslSignature signature_;
    SslRsaParams* rsa_params_ = nullptr;
    SslOpaqueBodyOf<SslVector24> raw_params_;
    const DigestAlgorithm* md5_ = nullptr;
    const DigestAlgorithm* sha1_ = nullptr;
};

}  // namespace velka
