/*
 * Reads, builds and writes one SSL 2.0 handshake message as a kind byte followed by a body object
 * made for that kind. SetKind is the one place that creates a body, and both the typed getters and
 * ReadFrom go through it, so kind_ and body_ change together. A read may stop at any byte and go
 * on in the next call, with read_state_ holding the step. Length, writing and validity add the
 * message's own part and then hand over to the body.
 */
#include "security/objects/ssl2_message.h"

#include "core/allocation.h"
#include "security/objects/ssl2_bodies.h"
#include "security/objects/ssl2_error.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_opaque_body.h"

namespace velka {

namespace {

// Read steps: 1 and 2 belong to the kind byte, 3 to the body. The field helper leaves its step at
// 3 when the byte is in.
constexpr int kReadKind = 1;
constexpr int kReadSsl2Body = 3;

// A new body of the kind, null when memory is short.
SslMessageBody* NewBody(Ssl2MessageKind kind) {
    switch (kind) {
        case Ssl2MessageKind::kError:
            return NewOrNull<Ssl2Error>();
        case Ssl2MessageKind::kClientHello:
            return NewOrNull<Ssl2ClientHello>();
        case Ssl2MessageKind::kClientMasterKey:
            return NewOrNull<Ssl2ClientMasterKey>();
        case Ssl2MessageKind::kServerHello:
            return NewOrNull<Ssl2ServerHello>();
        case Ssl2MessageKind::kClientCertificate:
            return NewOrNull<Ssl2ClientCertificate>();
        case Ssl2MessageKind::kClientFinished:
        case Ssl2MessageKind::kServerVerify:
        case Ssl2MessageKind::kServerFinished:
        case Ssl2MessageKind::kRequestCertificate:
            return NewOrNull<SslOpaqueBodyOf<SslVector16>>();
        case Ssl2MessageKind::kNone:
            break;
    }
    return nullptr;
}

}  // namespace

Ssl2MessageKind ReadSsl2MessageKind(std::uint32_t byte) {
    return byte <= 8 ? static_cast<Ssl2MessageKind>(byte) : Ssl2MessageKind::kNone;
}

bool IsSsl2MessageKind(Ssl2MessageKind kind, SslAlert* alert) {
    if (kind != Ssl2MessageKind::kNone) return true;
    if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
    return false;
}

Ssl2Message::~Ssl2Message() {
    // The message owns its body, so a pointer taken from Body or a typed getter ends with the
    // message or with a change of kind.
    delete body_;
}

void Ssl2Message::ClearError() {
    SslLoadableRecord::ClearError();
    if (body_) body_->ClearError();
}

void Ssl2Message::SetKind(Ssl2MessageKind kind) {
    if (kind == kind_) return;
    delete body_;
    body_ = nullptr;
    // The message is emptied before the new body is made, so a failed allocation leaves kNone with
    // no body and not a kind that lacks one.
    kind_ = Ssl2MessageKind::kNone;
    body_ = NewBody(kind);
    if (!body_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    body_->SetParent(this);
    kind_ = kind;
}

SslMessageBody* Ssl2Message::TypedBody(Ssl2MessageKind kind) {
    SetKind(kind);
    // SetKind leaves kNone when it fails, so this comparison yields null then. It also backs the
    // static_casts of the getters: the body returned is the one NewBody made for the kind asked
    // for.
    return kind_ == kind ? body_ : nullptr;
}

Ssl2Error* Ssl2Message::GetErrorBody() {
    return static_cast<Ssl2Error*>(TypedBody(Ssl2MessageKind::kError));
}
Ssl2ClientHello* Ssl2Message::GetClientHelloBody() {
    return static_cast<Ssl2ClientHello*>(TypedBody(Ssl2MessageKind::kClientHello));
}
Ssl2ClientMasterKey* Ssl2Message::GetClientMasterKeyBody() {
    return static_cast<Ssl2ClientMasterKey*>(TypedBody(Ssl2MessageKind::kClientMasterKey));
}
SslOpaqueBody* Ssl2Message::GetClientFinishedBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(Ssl2MessageKind::kClientFinished));
}
Ssl2ServerHello* Ssl2Message::GetServerHelloBody() {
    return static_cast<Ssl2ServerHello*>(TypedBody(Ssl2MessageKind::kServerHello));
}
SslOpaqueBody* Ssl2Message::GetServerVerifyBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(Ssl2MessageKind::kServerVerify));
}
SslOpaqueBody* Ssl2Message::GetServerFinishedBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(Ssl2MessageKind::kServerFinished));
}
SslOpaqueBody* Ssl2Message::GetRequestCertificateBody() {
    return static_cast<SslOpaqueBody*>(TypedBody(Ssl2MessageKind::kRequestCertificate));
}
Ssl2ClientCertificate* Ssl2Message::GetClientCertificateBody() {
    return static_cast<Ssl2ClientCertificate*>(TypedBody(Ssl2MessageKind::kClientCertificate));
}

std::uint32_t Ssl2Message::GetLength() const {
    return 1 + (body_ ? body_->GetLength() : 0);
}

const unsigned char* Ssl2Message::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadKind;
    if (read_state_ == kReadKind || read_state_ == kReadKind + 1) {
        // A local is enough here, since a single byte cannot be split between two calls.
        std::uint32_t byte = 0;
        input = ReadUint8Field(input, remaining, byte, read_state_, kReadKind);
        if (read_state_ != kReadSsl2Body) return input;
        const Ssl2MessageKind kind = ReadSsl2MessageKind(byte);
        if (kind == Ssl2MessageKind::kNone) {
            // Validation refuses the unknown kind.
            delete body_;
            body_ = nullptr;
            kind_ = kind;
            // The message counts as fully read, and the bytes after the kind stay with the caller
            // in remaining.
            read_state_ = 0;
            return input;
        }
        SetKind(kind);
        if (IsRaised()) {
            read_state_ = 0;
            return input;
        }
        // The kind byte is already taken off, so a 10-byte record declares 9 here. This runs once
        // per message, in the call that reads the kind; that call must therefore see the whole
        // rest of the record in remaining.
        body_->SetDeclaredLength(remaining);
        if (IsRaised()) {
            read_state_ = 0;
            return input;
        }
    }
    // Reached in the same call as the kind byte, even with nothing remaining, so that a body of no
    // bytes can complete. Later calls with a half-read body enter here directly.
    if (read_state_ == kReadSsl2Body) {
        input = body_->ReadFrom(input, remaining);
        if (IsRaised() || body_->IsComplete()) read_state_ = 0;
    }
    return input;
}

unsigned char* Ssl2Message::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, static_cast<std::uint32_t>(kind_) & 0xFF);
    return body_ ? body_->WriteTo(output) : output;
}

bool Ssl2Message::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    // A raised error was reported above, so this covers a read that is still under way and a kind
    // without its body.
    if (read_state_ != 0 || (kind_ != Ssl2MessageKind::kNone && !body_)) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    if (!IsSsl2MessageKind(kind_, alert)) return false;
    // kNone was refused just before and any other kind without a body earlier, so body_ is not
    // null here.
    return body_->IsValid(alert);
}

}  // namespace velka
