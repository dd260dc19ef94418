/*
 * Writes certificates from the store to files, either alone, with their issuers as PKCS #7, or
 * with the private key as PKCS #12. Both exports load the store, pick an entry by index and decode
 * it; CollectIssuers gathers the chain from the store's authorities where the form carries one.
 * The output file is opened only once its content is ready, and all library objects are released
 * on a single path at the end.
 */
#include "security/transfer/certificate_export.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <string>

#include "security/objects/crypto_library.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

// An issuer chain in the store is not followed further than this.
constexpr int kLongestIssuerChain = 32;
// Prompts for the export password and its confirmation.
constexpr int kPromptExportPassword = 21748;
constexpr int kPromptConfirmExportPassword = 21749;

// Null stands for an empty as well as an undecodable certificate. The caller frees the result.
X509* DecodeCertificate(const SslByteVector& der) {
    return der.Length() > 0 ? der.DecodeWith(d2i_X509, static_cast<X509**>(nullptr)) : nullptr;
}

// Pushes the certificates of the authorities that issued the certificate,
// one above the other, up to a self-named one or one the store lacks.
bool CollectIssuers(SecurityStore& store, X509* certificate, STACK_OF(X509) * issuers) {
    // Borrowed throughout: it points at the caller's certificate first and then at certificates
    // owned by the stack.
    X509* current = certificate;
    // The limit ends the walk when authorities name each other in a circle, for example A issued
    // by B and B issued by A.
    for (int step = 0; step < kLongestIssuerChain; ++step) {
        if (X509_NAME_cmp(X509_get_issuer_name(current), X509_get_subject_name(current)) == 0) break;
        SslVector16 issuer;
        if (!issuer.EncodeWith(i2d_X509_NAME, X509_get_issuer_name(current))) return false;
        CertificateListEntry* entry = store.FindAuthorityBySubject(issuer, nullptr);
        X509* found = entry ? DecodeCertificate(entry->certificate) : nullptr;
        // An issuer the store lacks is no failure; the chain collected so far is exported.
        if (!found) break;
        // A successful push hands the certificate to the stack, so it is freed here only when the
        // push fails.
        if (!sk_X509_push(issuers, found)) {
            X509_free(found);
            return false;
        }
        current = found;
    }
    return true;
}

// A PKCS #7 signed-data structure of the certificate and its issuers.
PKCS7* MakeSignedData(SecurityStore& store, X509* certificate) {
    // The structure only transports certificates: its content type is plain data, and no signer is
    // added. The caller frees it.
    PKCS7* p7 = PKCS7_new();
    STACK_OF(X509)* issuers = sk_X509_new_null();
    bool good = p7 && issuers && PKCS7_set_type(p7, NID_pkcs7_signed) == 1 &&
                PKCS7_content_new(p7, NID_pkcs7_data) == 1 && PKCS7_add_certificate(p7, certificate) == 1 &&
                CollectIssuers(store, certificate, issuers);
    for (int i = 0; good && i < sk_X509_num(issuers); ++i)
        good = PKCS7_add_certificate(p7, sk_X509_value(issuers, i)) == 1;
    // PKCS7_add_certificate takes its own reference, so the stack and its references can go
    // whether or not the build succeeded.
    sk_X509_pop_free(issuers, X509_free);
    if (!good) {
        PKCS7_free(p7);
        return nullptr;
    }
    return p7;
}

bool WriteForm(BIO* file, X509* certificate, PKCS7* p7, CertificateExportForm form) {
    switch (form) {
        case CertificateExportForm::kDer: return i2d_X509_bio(file, certificate) == 1;
        case CertificateExportForm::kPem: return PEM_write_bio_X509(file, certificate) == 1;
        case CertificateExportForm::kSignedData:
            // Writes the inner signed data without the content information around it, the form
            // DecodeCertificateSequence reads as bare signed data. The kPkcs7 form writes the
            // wrapper too. Both need p7 to be set.
            return ASN1_i2d_bio(reinterpret_cast<i2d_of_void*>(i2d_PKCS7_SIGNED), file,
                                reinterpret_cast<unsigned char*>(p7->d.sign)) == 1;
        case CertificateExportForm::kPkcs7: return i2d_PKCS7_bio(file, p7) == 1;
    }
    return false;
}

// The entry's name in 8 bits (other characters become "?").
std::string NarrowName(const UniString& name) {
    std::string narrow;
    // U+00E9 becomes the byte E9, while U+0141 lies above FF and becomes "?". A null text gives an
    // empty string.
    for (const char16_t* unit = name.Text(); unit && *unit; ++unit)
        narrow.push_back(*unit < 0x100 ? static_cast<char>(*unit) : '?');
    return narrow;
}

}  // namespace

int ExportCertificate(SecurityStore& store, const char* path, bool personal, int index, CertificateExportForm form) {
    if (!path || store.Load(kLoadPersonal | kLoadAuthorities) < 0) return 0;
    CertificateListEntry* entry = store.GetEntry(personal, index);
    X509* certificate = entry ? DecodeCertificate(entry->certificate) : nullptr;
    PKCS7* p7 = nullptr;
    const bool pkcs7 = form == CertificateExportForm::kSignedData || form == CertificateExportForm::kPkcs7;
    if (certificate && pkcs7) p7 = MakeSignedData(store, certificate);
    // Opening the file for writing empties an existing one, so it waits until the certificate and,
    // where needed, the PKCS #7 structure exist.
    BIO* file = certificate && (p7 || !pkcs7) ? BIO_new_file(path, "wb") : nullptr;
    // The flush is part of the test because buffered data may fail to reach the disk only then.
    const bool written = file && WriteForm(file, certificate, p7, form) && BIO_flush(file) == 1;
    BIO_free(file);
    PKCS7_free(p7);
    X509_free(certificate);
    DrainCryptoLibraryErrors();
    return written ? 1 : 0;
}

int ExportPkcs12(SecurityStore& store, const char* path, int index) {
    if (!path || store.Load(kLoadPersonal | kLoadAuthorities) < 0) return 0;
    CertificateListEntry* entry = store.GetEntry(true, index);
    // An entry that holds a key but no certificate yet cannot be exported, and this is checked
    // before any prompt.
    if (!entry || entry->certificate.Length() == 0 || !store.ObtainOrCreatePassword()) return 0;
    SslSecretVector32 key_der;
    // The store's key material is available only between obtaining the password and expiring it,
    // so the key is decrypted into its own vector first.
    const UnprotectResult opened =
        UnprotectWithPassword(entry->encrypted_key, entry->key_check, key_der, store.KeyMaterial(), kKeyCheckText);
    store.ExpireCachedPassword();
    if (opened != UnprotectResult::kVerified) return 0;
    const unsigned char* cursor = key_der.Data();
    // The decoder works out the key type from the DER itself, so the entry's type is not needed.
    EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(key_der.Length()));
    X509* certificate = DecodeCertificate(entry->certificate);
    STACK_OF(X509)* issuers = sk_X509_new_null();
    SslSecretVector32 password;
    bool written = false;
    // The export password is asked for last, so the user is not prompted when the key, certificate
    // or issuers already failed. It is separate from the store's password.
    if (key && certificate && issuers && CollectIssuers(store, certificate, issuers) &&
        PromptNewPassword(kPromptExportPassword, kPromptConfirmExportPassword, password)) {
        const std::string text(reinterpret_cast<const char*>(password.Data()), password.Length());
        std::string name = NarrowName(entry->name);
        // PKCS12_create refuses a key that does not belong to the certificate; bundle is then null
        // and no file is opened.
        PKCS12* bundle = PKCS12_create(text.c_str(), name.c_str(), key, certificate, issuers,
                                       NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                       NID_pbe_WithSHA1And3_Key_TripleDES_CBC, 0, 0, 0);
        BIO* file = bundle ? BIO_new_file(path, "wb") : nullptr;
        written = file && i2d_PKCS12_bio(file, bundle) == 1 && BIO_flush(file) == 1;
        BIO_free(file);
        PKCS12_free(bundle);
        // A std::string does not clear its memory when it is destroyed, so the password copy is
        // overwritten here.
        OPENSSL_cleanse(const_cast<char*>(text.data()), text.size());
    }
    sk_X509_pop_free(issuers, X509_free);
    X509_free(certificate);
    EVP_PKEY_free(key);
    DrainCryptoLibraryErrors();
    return written ? 1 : 0;
}

}  // namespace velka
