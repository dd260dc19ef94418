#pragma once

#include <cstdint>

#include "security/objects/ssl_error_codes.h"
#include "security/objects/ssl_message_body.h"

namespace velka {

class SslAlert;

// The error codes of SSL 2.0; any other code read stands as kOther.
enum class Ssl2ErrorCode : int {
    kNone = 0,
    kNoCipher = 1,
    kNoCertificate = 2,
    kBadCertificate = 4,
    kUnsupportedCertificateType = 6,
    kOther = 7,
};

// The code of a 2-byte value read from the wire.
[[nodiscard]] Ssl2ErrorCode Ssl2ErrorCodeOf(std::uint32_t value);
// True for the codes SSL 2.0 defines (0 included); otherwise (2, 47) goes
// into the alert when one is given.
bool IsSsl2ErrorCode(Ssl2ErrorCode code, SslAlert* alert);

// The body of an SSL 2.0 ERROR message: a 2-byte error code, and its
// translation to and from the error pairs of the secure layer.
class Ssl2Error : public SslMessageBody {
public:
    Ssl2Error() = default;

    [[nodiscard]] std::uint32_t GetLength() const override { return 2; }
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] Ssl2ErrorCode Code() const { return code_; }
    void SetCode(Ssl2ErrorCode code) { code_ = code; }
    // NO-CIPHER is (2, 296), the certificate codes are warnings 41, 42 and
    // 43, and 0 or an unknown code is (2, 47).
    [[nodiscard]] SslErrorPair ToErrorPair() const;
    // The code an error of this program is told to the server as: 41, 42
    // and the certificate problems 43 to 46 and 317 have codes of their own,
    // everything else is NO-CIPHER.
    void SetFromErrorPair(const SslErrorPair& pair);

private:
    Ssl2ErrorCode code_ = Ssl2ErrorCode::kNone;
    std::uint32_t value_ = 0;
    std::uint32_t scratch_ = 0;
};

}  // namespace velka
