/*
 * Reads, writes and checks a body made of a count byte, that many type bytes and a list of
 * authority names. Reading is resumable: the read state and the number of types stored survive
 * between calls, so the input may arrive split at any byte. The authority list reads the rest, and
 * its completion ends the read.
 */
#include "security/objects/ssl_certificate_request.h"

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

// Read steps: 1 and 2 the count byte, 3 the types, 4 the authority names.
constexpr int kReadCount = 1;
constexpr int kReadTypes = 3;
constexpr int kReadNames = 4;

}  // namespace

void SslCertificateRequest::ClearError() {
    SslMessageBody::ClearError();
    authorities_.ClearError();
}

std::uint32_t SslCertificateRequest::GetLength() const {
    return 1 + type_count_ + authorities_.GetLength();
}

int SslCertificateRequest::GetType(std::uint32_t index) const {
    if (index >= type_count_) return kUnknownType;
    const int type = types_[index];
    return type >= 1 && type <= 6 ? type : kUnknownType;
}

const unsigned char* SslCertificateRequest::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    // State 0 means no read is under way; a resumed read keeps its step.
    if (read_state_ == 0) read_state_ = kReadCount;
    if (read_state_ == kReadCount || read_state_ == kReadCount + 1) {
        std::uint32_t count = 0;
        input = ReadUint8Field(input, remaining, count, read_state_, kReadCount);
        if (read_state_ == kReadTypes) {
            type_count_ = count;
            next_type_ = 0;
            // The loop below compares with the count only after storing a byte, so a count of 0
            // has to skip it.
            if (count == 0) read_state_ = kReadNames;
        }
    }
    while (read_state_ == kReadTypes && remaining > 0) {
        types_[next_type_++] = *input++;
        --remaining;
        if (next_type_ == type_count_) read_state_ = kReadNames;
    }
    if (read_state_ == kReadNames) {
        input = authorities_.ReadFrom(input, remaining);
        // Otherwise the state stays at the names and the next call continues inside the list.
        if (authorities_.IsComplete() || IsRaised()) read_state_ = 0;
    }
    return input;
}

unsigned char* SslCertificateRequest::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, type_count_);
    for (std::uint32_t i = 0; i < type_count_; ++i) output = WriteUint8(output, types_[i]);
    return authorities_.WriteTo(output);
}

bool SslCertificateRequest::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert)) {
        // A failure without a raised error is reported as (511, 80); with one, the alert stays as
        // the base check left it.
        if (!IsRaised() && alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    // Types this client does not know (ECDSA's 64, which servers list
    // beside RSA's) are held as unknown and never match a certificate.
    return authorities_.IsValid(alert);
}

}  // namespace velka
