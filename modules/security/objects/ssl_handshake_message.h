#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

class SslCertificateRequest;
class SslKeyExchangeContext;
class SslMessageBody;
class SslOpaqueBody;
class SslServerKeyExchange;
class SslSignature;
class SslVector24List;

// Handshake message types; any other type byte reads as kNone.
enum class SslHandshakeType : int {
    kHelloRequest = 0,
    kClientHello = 1,
    kServerHello = 2,
    kCertificate = 11,
    kServerKeyExchange = 12,
    kCertificateRequest = 13,
    kServerHelloDone = 14,
    kCertificateVerify = 15,
    kClientKeyExchange = 16,
    kFinished = 20,
    kNone = 255,
};

// The framing of one SSL 3.0 / TLS 1.0 handshake message: a type byte, a
// 24-bit body length and the body the type calls for. The message reads the
// header, makes the body, lets it read itself and checks it against the
// declared length; it writes itself in the same form.
class SslHandshakeMessage : public SslLoadableRecord {
public:
    SslHandshakeMessage() = default;
    ~SslHandshakeMessage() override;

    // Clears the message and its body.
    void ClearError() override;
    // 4 and the body's encoded length.
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    // A different type replaces the body by a new one of the type (a
    // refused allocation throws -2 and leaves kNone); the read ends.
    void SetType(SslHandshakeType type);
    [[nodiscard]] SslHandshakeType GetType() const { return type_; }
    [[nodiscard]] SslMessageBody* Body() const { return body_; }

    // Each sets its type (nothing changes when it is set already) and answers
    // the body; an outgoing message is built by filling it. Null when the
    // body could not be made.
    [[nodiscard]] SslOpaqueBody* GetClientHelloBody();
    [[nodiscard]] SslOpaqueBody* GetServerHelloBody();
    [[nodiscard]] SslVector24List* GetCertificateBody();
    [[nodiscard]] SslServerKeyExchange* GetServerKeyExchangeBody();
    [[nodiscard]] SslCertificateRequest* GetCertificateRequestBody();
    [[nodiscard]] SslSignature* GetCertificateVerifyBody();
    [[nodiscard]] SslOpaqueBody* GetClientKeyExchangeBody();
    [[nodiscard]] SslOpaqueBody* GetFinishedBody();

    // The handshake state handed to a ServerKeyExchange body (not owned).
    void SetKeyExchangeContext(const SslKeyExchangeContext* context);

    // The type of a type byte.
    [[nodiscard]] static SslHandshakeType TypeOfByte(std::uint32_t byte);

private:
    // Sets the type, catching a thrown status into an error; the body, or
    // null.
    SslMessageBody* TypedBody(SslHandshakeType type);

    SslHandshakeType type_ = SslHandshakeType::kNone;
    std::uint32_t declared_length_ = 0;
    SslMessageBody* body_ = nullptr;
    std::uint32_t length_scratch_ = 0;
    const SslKeyExchangeContext* key_exchange_context_ = nullptr;
};

}  // namespace velka
