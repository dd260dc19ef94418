/*
 * Carries the 2-byte error code of an SSL 2.0 ERROR message between the wire and the error pairs
 * of the secure layer. A read gathers the value, over several calls if need be, and reduces it to
 * a code that IsValid checks and ToErrorPair translates. For sending, SetFromErrorPair or SetCode
 * picks the code that WriteTo puts out.
 */
#include "security/objects/ssl2_error.h"

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

constexpr int kReadCode = 1;

}  // namespace

Ssl2ErrorCode Ssl2ErrorCodeOf(std::uint32_t value) {
    switch (value) {
        case 0: case 1: case 2: case 4: case 6:
            return static_cast<Ssl2ErrorCode>(value);
        // A value of 5, for one, ends here, so the cast above cannot make a code the enumeration
        // lacks.
        default:
            return Ssl2ErrorCode::kOther;
    }
}

bool IsSsl2ErrorCode(Ssl2ErrorCode code, SslAlert* alert) {
    if (code != Ssl2ErrorCode::kOther) return true;
    if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
    return false;
}

const unsigned char* Ssl2Error::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadCode;
    input = ReadUint16Field(input, remaining, value_, read_state_, kReadCode, scratch_);
    // The two bytes take read_state_ from 1 to 3. Until then code_ keeps its former value, and the
    // half-read field waits in the members for the next call.
    if (read_state_ == kReadCode + 2) {
        code_ = Ssl2ErrorCodeOf(value_);
        read_state_ = 0;
    }
    return input;
}

unsigned char* Ssl2Error::WriteTo(unsigned char* output) const {
    return WriteUint16(output, static_cast<std::uint32_t>(code_));
}

bool Ssl2Error::IsValid(SslAlert* alert) const {
    return SslMessageBody::IsValid(alert) && IsSsl2ErrorCode(code_, alert);
}

SslErrorPair Ssl2Error::ToErrorPair() const {
    switch (code_) {
        case Ssl2ErrorCode::kNoCipher:
            return FilterSslErrorPair(kSslClassFatal, kSslV2NoCipher);
        case Ssl2ErrorCode::kNoCertificate:
            return FilterSslErrorPair(kSslClassWarning, kSslNoCertificate);
        case Ssl2ErrorCode::kBadCertificate:
            return FilterSslErrorPair(kSslClassWarning, kSslBadCertificate);
        case Ssl2ErrorCode::kUnsupportedCertificateType:
            return FilterSslErrorPair(kSslClassWarning, kSslUnsupportedCertificate);
        case Ssl2ErrorCode::kNone:
        case Ssl2ErrorCode::kOther:
            break;
    }
    return FilterSslErrorPair(kSslClassFatal, kSslIllegalParameter);
}

// The class of the pair is ignored. The way back is not exact: 45 becomes code 6, which
// ToErrorPair turns into warning 43.
void Ssl2Error::SetFromErrorPair(const SslErrorPair& pair) {
    switch (pair.code) {
        case kSslNoCertificate:
            code_ = Ssl2ErrorCode::kNoCertificate;
            break;
        case kSslBadCertificate:
            code_ = Ssl2ErrorCode::kBadCertificate;
            break;
        case kSslUnsupportedCertificate:
        case kSslCertificateRevoked:
        case kSslCertificateExpired:
        case kSslCertificateUnknown:
        case kSslCertificateNotYetValid:
            code_ = Ssl2ErrorCode::kUnsupportedCertificateType;
            break;
        default:
            code_ = Ssl2ErrorCode::kNoCipher;
            break;
    }
}

}  // namespace velka
