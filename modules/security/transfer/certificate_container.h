#pragma once

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>

#include "security/objects/ssl_byte_vector.h"

namespace velka {

// What a container of several certificates is.
enum class CertificateContainerKind : int { kSignedData = 0, kCertificateSequence = 1, kOther = 2 };

// A decoded container of certificates: PKCS #7 signed data (wrapped in its
// content information or bare) or a Netscape certificate sequence. It owns
// the decoded structure.
class CertificateContainer {
public:
    CertificateContainer() = default;
    CertificateContainer(const CertificateContainer&) = delete;
    CertificateContainer& operator=(const CertificateContainer&) = delete;
    ~CertificateContainer();

    [[nodiscard]] CertificateContainerKind Kind() const { return kind_; }
    // The certificates it carries, in order (null when it carries none or
    // is of another kind); owned by the container.
    [[nodiscard]] const STACK_OF(X509) * Certificates() const;

private:
    friend std::unique_ptr<CertificateContainer> DecodeCertificateSequence(const unsigned char* data,
                                                                           std::uint32_t length);

    CertificateContainerKind kind_ = CertificateContainerKind::kOther;
    PKCS7* content_info_ = nullptr;
    PKCS7_SIGNED* bare_signed_ = nullptr;
    NETSCAPE_CERT_SEQUENCE* sequence_ = nullptr;
};

// The DER of the first PEM block of the text labelled "CERTIFICATE" or
// "X509 CERTIFICATE", or whose label begins with "PKCS12"; other blocks
// (keys, requests) are skipped. False when there is no such block.
[[nodiscard]] bool DecodePemCertificateBlock(const unsigned char* data, std::uint32_t length, SslByteVector& der);

// The container the DER holds, which must be consumed whole: content
// information of PKCS #7 signed data, a certificate sequence, or bare
// signed data; content information of another type answers a container
// of kind kOther. Null when the data is none of these. The library's error
// queue is left empty.
[[nodiscard]] std::unique_ptr<CertificateContainer> DecodeCertificateSequence(const unsigned char* data,
                                                                              std::uint32_t length);

}  // namespace velka
