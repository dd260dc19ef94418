// Files offered as certificates: the input is recognised as the import
// does it, as a PEM file's first certificate block, a DER certificate, a
// container of certificates (PKCS #7 signed data or a certificate
// sequence) and a PKCS #12 file opened with a fixed password; the library's
// error queue must be empty after each.

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "security/objects/crypto_library.h"
#include "security/transfer/certificate_container.h"

using namespace velka;

namespace {

// The password of the PKCS #12 seeds.
constexpr char kPassword[] = "export1";

void RecogniseDer(const unsigned char* data, std::uint32_t length) {
    const unsigned char* cursor = data;
    X509_free(d2i_X509(nullptr, &cursor, static_cast<long>(length)));
    std::unique_ptr<CertificateContainer> container = DecodeCertificateSequence(data, length);
    if (container && container->Certificates()) {
        for (int i = 0; i < sk_X509_num(container->Certificates()); ++i) {
            SslVector24 der;
            (void)der.EncodeWith(i2d_X509, sk_X509_value(container->Certificates(), i));
        }
    }
    cursor = data;
    PKCS12* bundle = d2i_PKCS12(nullptr, &cursor, static_cast<long>(length));
    if (bundle) {
        EVP_PKEY* key = nullptr;
        X509* certificate = nullptr;
        STACK_OF(X509)* authorities = nullptr;
        if (PKCS12_parse(bundle, kPassword, &key, &certificate, &authorities) == 1) {
            EVP_PKEY_free(key);
            X509_free(certificate);
            sk_X509_pop_free(authorities, X509_free);
        }
        PKCS12_free(bundle);
    }
    DrainCryptoLibraryErrors();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = LoadCryptoProviders();
    (void)loaded;
    if (size > (1u << 20)) return 0;
    const auto length = static_cast<std::uint32_t>(size);
    SslVector32 der;
    if (DecodePemCertificateBlock(data, length, der)) RecogniseDer(der.Data(), der.Length());
    RecogniseDer(data, length);
    if (ERR_peek_error() != 0) std::abort();
    return 0;
}
