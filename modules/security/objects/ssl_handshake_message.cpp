/*
 * Frames handshake messages and owns the body that the type byte calls for. A read is a state
 * machine that can stop at any byte: read_state_ and length_scratch_ carry the header progress
 * from call to call, and the body keeps its own. Type changes go through SetType, which swaps the
 * body through NewBody; the typed getters and ReadFrom reach it by TypedBody, which turns
 * exceptions into a raised error. The key exchange context may be set before or after the body
 * exists, as both paths hand it on.
 */
#include "security/objects/ssl_handshake_message.h"

#include <new>

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_record_list.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "security/objects/ssl_signature.h"

namespace velka {

namespace {

// Read steps: 1 the type, 2 and 3 the length, 4 the body, 5 the check
// against the declared length.
constexpr int kReadType = 1;
constexpr int kReadLength = 2;
constexpr int kReadHandshakeBody = 4;
constexpr int kCheckLength = 5;

// The body of a type (throws -2 when refused); null for the types without.
SslMessageBody* NewBody(SslHandshakeType type) {
    // The class made here must match the static_cast in the getter of the same type; change both
    // together.
    switch (type) {
        case SslHandshakeType::kClientHello:
        case SslHandshakeType::kServerHello:
        case SslHandshakeType::kFinished:
            return new SslOpaqueBodyOf<SslVector24>();
        case SslHandshakeType::kClientKeyExchange:
            return new SslOpaqueBodyOf<SslVector16>();
        case SslHandshakeType::kCertificate:
            return new SslVector24List();
        case SslHandshakeType::kServerKeyExchange:
            return new SslServerKeyExchange();
        case SslHandshakeType::kCertificateRequest:
            return new SslCertificateRequest();
        case SslHandshakeType::kCertificateVerify: {
            auto* signature = new SslSignature();
            signature->SetKind(SslSignature::kKindRsa);
            return signature;
        }
        case SslHandshakeType::kHelloRequest:
        case SslHandshakeType::kServerHelloDone:
        case SslHandshakeType::kNone:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

SslHandshakeMessage::~SslHandshakeMessage() {
    delete body_;
}

SslHandshakeType SslHandshakeMessage::TypeOfByte(std::uint32_t byte) {
    switch (byte) {
        // These are exactly the enum's values below kNone, so the cast is sound. Byte 3, for
        // instance, falls to the default and becomes kNone.
        case 0: case 1: case 2: case 11: case 12: case 13: case 14: case 15: case 16: case 20:
            return static_cast<SslHandshakeType>(byte);
        default:
            return SslHandshakeType::kNone;
    }
}

void SslHandshakeMessage::ClearError() {
    SslLoadableRecord::ClearError();
    if (body_) body_->ClearError();
}

void SslHandshakeMessage::SetType(SslHandshakeType type) {
    // Setting the same type again keeps the body with its contents, so repeated getter calls go on
    // filling one object; only the read state is reset.
    if (type != type_) {
        delete body_;
        body_ = nullptr;
        declared_length_ = 0;
        // The message is put into the empty kNone state before NewBody, which may throw. Without
        // this a failure would leave the old type beside a null body.
        type_ = SslHandshakeType::kNone;
        body_ = NewBody(type);
        if (body_) {
            body_->SetParent(this);
            if (type == SslHandshakeType::kServerKeyExchange)
                static_cast<SslServerKeyExchange*>(body_)->SetKeyExchangeContext(key_exchange_context_);
        }
        type_ = type;
    }
    read_state_ = 0;
}

// Null has two meanings here: the body could not be made, or the type has none. ReadFrom tells
// them apart with IsRaised.
SslMessageBody* SslHandshakeMessage::TypedBody(SslHandshakeType type) {
    try {
        SetType(type);
    } catch (int status) {
        RaiseFromStatus(status);
        return nullptr;
    } catch (const std::bad_alloc&) {
        RaiseFromStatus(kStatusOutOfMemory);
        return nullptr;
    }
    return body_;
}

SslOpaqueBody* SslHandshakeMessage::GetClientHelloBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(SslHandshakeType::kClientHello));
}
SslOpaqueBody* SslHandshakeMessage::GetServerHelloBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(SslHandshakeType::kServerHello));
}
SslVector24List* SslHandshakeMessage::GetCertificateBody() {
    return static_cast<SslVector24List*>(TypedBody(SslHandshakeType::kCertificate));
}
SslServerKeyExchange* SslHandshakeMessage::GetServerKeyExchangeBody() {
    return static_cast<SslServerKeyExchange*>(TypedBody(SslHandshakeType::kServerKeyExchange));
}
SslCertificateRequest* SslHandshakeMessage::GetCertificateRequestBody() {
    return static_cast<SslCertificateRequest*>(TypedBody(SslHandshakeType::kCertificateRequest));
}
SslSignature* SslHandshakeMessage::GetCertificateVerifyBody() {
    return static_cast<SslSignature*>(TypedBody(SslHandshakeType::kCertificateVerify));
}
SslOpaqueBody* SslHandshakeMessage::GetClientKeyExchangeBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(SslHandshakeType::kClientKeyExchange));
}
SslOpaqueBody* SslHandshakeMessage::GetFinishedBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(SslHandshakeType::kFinished));
}

void SslHandshakeMessage::SetKeyExchangeContext(const SslKeyExchangeContext* context) {
    key_exchange_context_ = context;
    // A body made earlier got the former pointer, so it is updated at once; one made later gets
    // the stored pointer in SetType.
    if (type_ == SslHandshakeType::kServerKeyExchange && body_)
        static_cast<SslServerKeyExchange*>(body_)->SetKeyExchangeContext(context);
}

std::uint32_t SslHandshakeMessage::GetLength() const {
    return 4 + (body_ ? body_->GetLength() : 0);
}

// The steps follow each other without returning, so one call can take a whole message, while a
// short input leaves read_state_ at the step to resume. A raised error ends the read by setting
// the state to 0.
const unsigned char* SslHandshakeMessage::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadType;
    if (read_state_ == kReadType && remaining > 0) {
        const SslHandshakeType type = TypeOfByte(*input++);
        --remaining;
        if (!TypedBody(type)) {
            if (IsRaised()) {
                read_state_ = 0;
                return input;
            }
        }
        // SetType has just reset read_state_ to 0, so the next step must be set after TypedBody,
        // not before.
        read_state_ = kReadLength;
    }
    if (read_state_ == kReadLength || read_state_ == kReadLength + 1) {
        input = ReadUint24Field(input, remaining, declared_length_, read_state_, kReadLength, length_scratch_);
        if (read_state_ == kReadHandshakeBody && body_) {
            // The body learns its length before its first byte, since a raw body has no length
            // prefix of its own to tell where it ends.
            body_->SetDeclaredLength(declared_length_);
            if (IsRaised()) {
                read_state_ = 0;
                return input;
            }
        }
    }
    if (read_state_ == kReadHandshakeBody) {
        if (body_) {
            // The body is called even when remaining is 0; its IsComplete then decides between the
            // length check and waiting in this step for more input.
            input = body_->ReadFrom(input, remaining);
            if (IsRaised()) {
                read_state_ = 0;
                return input;
            }
            if (body_->IsComplete()) read_state_ = kCheckLength;
        } else {
            read_state_ = kCheckLength;
        }
    }
    if (read_state_ == kCheckLength) {
        // A body may read past the declared length (a list's own prefix
        // says more), never stop short of it. The raw bodies of the hellos
        // take exactly the declared length.
        if (GetLength() - 4 < declared_length_) Raise(kSslClassFatal, kSslIllegalParameter);
        read_state_ = 0;
    }
    return input;
}

unsigned char* SslHandshakeMessage::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, static_cast<std::uint32_t>(type_) & 0xFF);
    output = WriteUint24(output, body_ ? body_->GetLength() : 0);
    return body_ ? body_->WriteTo(output) : output;
}

bool SslHandshakeMessage::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    // A message read only in part, or one without a known type, is reported as an internal error
    // even though nothing was raised.
    if (read_state_ != 0 || type_ == SslHandshakeType::kNone) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    return !body_ || body_->IsValid(alert);
}

}  // namespace velka
