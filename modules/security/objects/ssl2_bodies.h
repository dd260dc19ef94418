#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_message_body.h"
#include "security/objects/ssl_record_list.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

// A certificate type byte: 0 and 2 stand as they are, anything else is 1
// (X.509).
[[nodiscard]] int ReadSsl2CertificateType(std::uint32_t byte);
// True for types 0 to 2; otherwise (2, 47) goes into the alert.
bool IsSsl2CertificateType(int type, SslAlert* alert);

// The body of a message only the client sends. When a server sends one
// anyway its bytes are taken unread, so that the message ends where its
// record does and the state machine refuses it.
class Ssl2SentBody : public SslMessageBody {
public:
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    void SetDeclaredLength(std::uint32_t length) override { unread_ = length; }

private:
    std::uint32_t unread_ = 0;
};

// CLIENT-HELLO: version, then the lengths of the cipher specs, the session
// id and the challenge, then the three.
class Ssl2ClientHello : public Ssl2SentBody {
public:
    Ssl2ClientHello();

    [[nodiscard]] std::uint32_t GetLength() const override;
    unsigned char* WriteTo(unsigned char* output) const override;
    void ClearError() override;

    // 2.0 is written 0x0002; 3.0 and 3.1 as 0x0300 and 0x0301.
    void SetVersion(const SslProtocolVersion& version);
    [[nodiscard]] std::uint32_t VersionField() const { return version_; }

    Ssl2CipherKindList cipher_specs;
    SslVector16 session_id;
    SslVector16 challenge;

private:
    std::uint32_t version_ = 2;
};

// CLIENT-MASTER-KEY: the chosen kind, then the lengths of the clear key,
// the encrypted key and the key argument, then the three.
class Ssl2ClientMasterKey : public Ssl2SentBody {
public:
    Ssl2ClientMasterKey();

    [[nodiscard]] std::uint32_t GetLength() const override;
    unsigned char* WriteTo(unsigned char* output) const override;
    void ClearError() override;

    Ssl2CipherKind cipher_kind;
    SslVector16 clear_key;
    SslVector16 encrypted_key;
    SslVector16 key_argument;
};

// CLIENT-CERTIFICATE: the certificate type, the lengths of the certificate
// and the response, then the two.
class Ssl2ClientCertificate : public Ssl2SentBody {
public:
    Ssl2ClientCertificate();

    [[nodiscard]] std::uint32_t GetLength() const override;
    unsigned char* WriteTo(unsigned char* output) const override;
    void ClearError() override;

    int certificate_type = 1;
    SslVector16 certificate;
    SslVector16 response;
};

// SERVER-HELLO: session-id hit, certificate type, server version, the
// lengths of the certificate, the cipher specs and the connection id, then
// the three. The cipher specs must come in whole 3-byte kinds.
class Ssl2ServerHello : public SslMessageBody {
public:
    Ssl2ServerHello();

    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    // Also: a connection id; without a hit a certificate; with a hit neither
    // certificate nor cipher specs. Else (2, 47).
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;
    void ClearError() override;

    // 0x0002 is 2.0; from 3 on the field is major and minor.
    [[nodiscard]] SslProtocolVersion GetVersion() const;
    [[nodiscard]] bool SessionIdHit() const { return hit_ != 0; }
    [[nodiscard]] int CertificateType() const { return certificate_type_; }

    SslVector16 certificate;
    Ssl2CipherKindList cipher_specs;
    SslVector16 connection_id;

private:
    std::uint32_t hit_ = 0;
    int certificate_type_ = 0;
    std::uint32_t version_ = 0;
    std::uint32_t certificate_length_ = 0;
    std::uint32_t specs_length_ = 0;
    std::uint32_t connection_id_length_ = 0;
    std::uint32_t scratch_ = 0;
    SslVector16 specs_bytes_;
};

}  // namespace velka
