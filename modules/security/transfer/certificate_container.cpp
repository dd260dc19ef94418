/*
 * Turns downloaded or imported certificate data into a structure whose certificates can be read.
 * Text input first goes through DecodePemCertificateBlock, which yields DER;
 * DecodeCertificateSequence then tries the known container shapes on DER and records in the
 * container which one matched. Certificates uses that kind to pick the right list, and the
 * container frees whatever was decoded.
 */
#include "security/transfer/certificate_container.h"

#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <cstring>
#include <new>

#include "security/objects/crypto_library.h"

namespace velka {

namespace {

// Inputs the library's length arguments can take.
constexpr std::uint32_t kLargestInput = 0x7FFFFFFF;

// Decodes with the library's decoder and keeps the result only when it took
// every byte (trailing bytes are not a container).
template <typename T>
T* DecodeWhole(T* (*decode)(T**, const unsigned char**, long), void (*free_it)(T*), const unsigned char* data,
               std::uint32_t length) {
    // The decoder moves cursor past what it read. If a structure of 100 bytes sits in 102 bytes of
    // data, cursor stops two short of the end and the result is freed.
    const unsigned char* cursor = data;
    T* decoded = decode(nullptr, &cursor, static_cast<long>(length));
    if (decoded && cursor != data + length) {
        free_it(decoded);
        return nullptr;
    }
    return decoded;
}

bool IsCertificateLabel(const char* label) {
    return std::strcmp(label, "CERTIFICATE") == 0 || std::strcmp(label, "X509 CERTIFICATE") == 0 ||
           std::strncmp(label, "PKCS12", 6) == 0;
}

}  // namespace

// At most one of the three is set, and the library's free functions accept null for the others.
CertificateContainer::~CertificateContainer() {
    PKCS7_free(content_info_);
    PKCS7_SIGNED_free(bare_signed_);
    NETSCAPE_CERT_SEQUENCE_free(sequence_);
}

const STACK_OF(X509) * CertificateContainer::Certificates() const {
    switch (kind_) {
        case CertificateContainerKind::kSignedData:
            // A bare structure has no content information around it, so the two forms keep their
            // lists in different places.
            if (bare_signed_) return bare_signed_->cert;
            return content_info_ && content_info_->d.sign ? content_info_->d.sign->cert : nullptr;
        case CertificateContainerKind::kCertificateSequence:
            return sequence_ ? sequence_->certs : nullptr;
        case CertificateContainerKind::kOther:
            break;
    }
    return nullptr;
}

bool DecodePemCertificateBlock(const unsigned char* data, std::uint32_t length, SslByteVector& der) {
    der.Resize(0);
    if (!data || length == 0 || length > kLargestInput) return false;
    BIO* input = BIO_new_mem_buf(data, static_cast<int>(length));
    if (!input) return false;
    bool found = false;
    for (;;) {
        char* label = nullptr;
        char* header = nullptr;
        unsigned char* block = nullptr;
        long size = 0;
        if (PEM_read_bio(input, &label, &header, &block, &size) != 1) break;
        // Only the label decides here; the bytes are not checked to be a certificate.
        if (IsCertificateLabel(label) && size > 0) {
            der.Assign(block, static_cast<std::uint32_t>(size));
            // If the copy failed, found stays false and the search goes on with the next block.
            found = !der.IsRaised();
        }
        OPENSSL_free(label);
        OPENSSL_free(header);
        OPENSSL_free(block);
        if (found) break;
    }
    BIO_free(input);
    // The search normally ends with the library queuing an error for having no further block, so
    // the queue is emptied even after success.
    DrainCryptoLibraryErrors();
    return found;
}

std::unique_ptr<CertificateContainer> DecodeCertificateSequence(const unsigned char* data, std::uint32_t length) {
    if (!data || length == 0 || length > kLargestInput) return nullptr;
    std::unique_ptr<CertificateContainer> container(new (std::nothrow) CertificateContainer());
    if (!container) return nullptr;
    // The most general shape is tried first, and the type inside it decides what follows. Bare
    // signed data lacks that wrapper, so it is tried only when this decoding fails.
    PKCS7* info = DecodeWhole(d2i_PKCS7, PKCS7_free, data, length);
    // The certificate sequence has the shape of content information too.
    if (info && OBJ_obj2nid(info->type) == NID_netscape_cert_sequence) {
        // The same bytes are decoded a second time with the specific decoder, because the general
        // one does not give access to the certificates of a sequence.
        PKCS7_free(info);
        info = nullptr;
        container->sequence_ = DecodeWhole(d2i_NETSCAPE_CERT_SEQUENCE, NETSCAPE_CERT_SEQUENCE_free, data, length);
        // Data that names itself a sequence but does not decode as one is rejected outright,
        // without trying the bare form.
        if (container->sequence_) container->kind_ = CertificateContainerKind::kCertificateSequence;
        else container.reset();
    } else if (info) {
        container->content_info_ = info;
        container->kind_ = PKCS7_type_is_signed(info) ? CertificateContainerKind::kSignedData
                                                      : CertificateContainerKind::kOther;
    } else if (PKCS7_SIGNED* bare = DecodeWhole(d2i_PKCS7_SIGNED, PKCS7_SIGNED_free, data, length)) {
        container->bare_signed_ = bare;
        container->kind_ = CertificateContainerKind::kSignedData;
    } else {
        container.reset();
    }
    DrainCryptoLibraryErrors();
    return container;
}

}  // namespace velka
