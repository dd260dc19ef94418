#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

class Ssl2ClientCertificate;
class Ssl2ClientHello;
class Ssl2ClientMasterKey;
class Ssl2Error;
class Ssl2ServerHello;
class SslMessageBody;
class SslOpaqueBody;

// The message kinds of SSL 2.0; kNone stands for no kind (and for a kind
// byte SSL 2.0 does not define).
enum class Ssl2MessageKind : int {
    kError = 0,
    kClientHello = 1,
    kClientMasterKey = 2,
    kClientFinished = 3,
    kServerHello = 4,
    kServerVerify = 5,
    kServerFinished = 6,
    kRequestCertificate = 7,
    kClientCertificate = 8,
    kNone = 9,
};

// The kind of a kind byte.
[[nodiscard]] Ssl2MessageKind ReadSsl2MessageKind(std::uint32_t byte);
// True for the kinds 0 to 8; otherwise (2, 47) goes into the alert.
bool IsSsl2MessageKind(Ssl2MessageKind kind, SslAlert* alert);

// One SSL 2.0 handshake message: a kind byte and the body of the kind. An
// SSL 2.0 record carries exactly one message, so a read tells the body that
// the rest of the record is its length. The client builds its messages
// through the typed getters and writes them; the server's are read.
class Ssl2Message : public SslLoadableRecord {
public:
    Ssl2Message() = default;
    ~Ssl2Message() override;
    Ssl2Message(const Ssl2Message&) = delete;
    Ssl2Message& operator=(const Ssl2Message&) = delete;

    void ClearError() override;
    // 1 and the body's encoded length.
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    // A different kind replaces the body by a new one of that kind; a kind
    // outside 0 to 8, or a refused allocation, raises (511, 336) and leaves
    // kNone without body.
    void SetKind(Ssl2MessageKind kind);
    [[nodiscard]] Ssl2MessageKind GetKind() const { return kind_; }
    [[nodiscard]] SslMessageBody* Body() const { return body_; }

    // Each sets its kind (nothing changes when it is set already) and
    // answers the body, null when it could not be made. The raw bodies hold
    // every byte of the record after the kind.
    [[nodiscard]] Ssl2Error* GetErrorBody();
    [[nodiscard]] Ssl2ClientHello* GetClientHelloBody();
    [[nodiscard]] Ssl2ClientMasterKey* GetClientMasterKeyBody();
    [[nodiscard]] SslOpaqueBody* GetClientFinishedBody();
    [[nodiscard]] Ssl2ServerHello* GetServerHelloBody();
    [[nodiscard]] SslOpaqueBody* GetServerVerifyBody();
    [[nodiscard]] SslOpaqueBody* GetServerFinishedBody();
    [[nodiscard]] SslOpaqueBody* GetRequestCertificateBody();
    [[nodiscard]] Ssl2ClientCertificate* GetClientCertificateBody();

private:
    SslMessageBody* TypedBody(Ssl2MessageKind kind);

    Ssl2MessageKind kind_ = Ssl2MessageKind::kNone;
    SslMessageBody* body_ = nullptr;
};

}  // namespace velka
