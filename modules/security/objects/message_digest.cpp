/*
 * Computes plain digests in an EVP_MD_CTX that the constructor allocates and starts, so the object
 * can be fed at once. Final finishes a copy of that context, which leaves the running digest open
 * for more input, and FinalDigestInfo wraps the same result in DER. With a null method, feeding
 * and finishing do nothing and IsValid answers false.
 */
#include "security/objects/message_digest.h"

#include <openssl/objects.h>
#include <openssl/x509.h>

#include "security/objects/crypto_library.h"
#include "security/objects/keyed_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

DigestKind DigestKindOf(const EVP_MD* method) {
    if (!method) return DigestKind::kNone;
    switch (EVP_MD_get_type(method)) {
        case NID_md5:
            return DigestKind::kMd5;
        // Both methods give 20 bytes and share one kind.
        case NID_sha:
        case NID_sha1:
            return DigestKind::kSha1;
        case NID_ripemd160:
            return DigestKind::kRipemd160;
        default:
            return DigestKind::kNone;
    }
}

MessageDigest::MessageDigest(const EVP_MD* method) : method_(method), context_(EVP_MD_CTX_new()) {
    if (!context_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    Reset();
}

MessageDigest::MessageDigest(const MessageDigest& source) : method_(source.method_), context_(EVP_MD_CTX_new()) {
    if (!context_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // Without a method the source's context was never started, so there is no state to copy.
    CheckLibrary(!method_ || EVP_MD_CTX_copy_ex(context_, source.context_) == 1);
}

MessageDigest::~MessageDigest() {
    EVP_MD_CTX_free(context_);
}

std::uint32_t MessageDigest::GetSize() const {
    return method_ ? static_cast<std::uint32_t>(EVP_MD_get_size(method_)) : 0;
}

DigestKind MessageDigest::GetKind() const {
    return DigestKindOf(method_);
}

void MessageDigest::Reset() {
    if (!method_ || !context_) return;
    // Starting the context again drops whatever was fed before.
    CheckLibrary(EVP_DigestInit_ex(context_, method_, nullptr) == 1);
}

const unsigned char* MessageDigest::Update(const unsigned char* data, std::size_t length) {
    // When nothing is fed the answer is the unchanged position, not data + length.
    if (!method_ || !context_ || !data || length == 0) return data;
    CheckLibrary(EVP_DigestUpdate(context_, data, length) == 1);
    return data + length;
}

unsigned char* MessageDigest::Final(unsigned char* output) {
    if (!method_ || !context_) return output;
    EVP_MD_CTX* finishing = EVP_MD_CTX_new();
    unsigned int size = 0;
    // EVP_DigestFinal_ex closes the context it is given to further updates, hence the copy.
    const bool succeeded = finishing && EVP_MD_CTX_copy_ex(finishing, context_) == 1 &&
                           EVP_DigestFinal_ex(finishing, output, &size) == 1;
    EVP_MD_CTX_free(finishing);
    CheckLibrary(succeeded);
    return succeeded ? output + size : output;
}

void MessageDigest::FinalDigestInfo(SslByteVector& vector) {
    SslVector32 digest;
    // The digest goes into a local vector first, so that the caller's vector can be emptied before
    // any step that may fail.
    FinalToVector(digest);
    vector.Resize(0);
    if (!method_ || digest.Length() == 0) return;
    // DigestInfo ::= SEQUENCE { AlgorithmIdentifier (with a NULL parameter), OCTET STRING }
    X509_SIG* info = X509_SIG_new();
    X509_ALGOR* algorithm = nullptr;
    ASN1_OCTET_STRING* value = nullptr;
    bool built = false;
    if (info) {
        // Both pointers lead into info, which still owns them; freeing info alone is enough.
        X509_SIG_getm(info, &algorithm, &value);
        // The octet string takes a copy of the digest. For SHA-1 the finished DER has 15 bytes of
        // headers and algorithm plus 20 of digest, 35 in all.
        built = X509_ALGOR_set0(algorithm, OBJ_nid2obj(EVP_MD_get_type(method_)), V_ASN1_NULL, nullptr) == 1 &&
                ASN1_OCTET_STRING_set(value, digest.Data(), static_cast<int>(digest.Length())) == 1;
    }
    if (!built || !vector.EncodeWith<X509_SIG>(i2d_X509_SIG, info)) vector.Resize(0);
    X509_SIG_free(info);
    // Checked last, so that errors queued by any of the steps above are drained too.
    CheckLibrary(built);
}

bool MessageDigest::IsValid(SslAlert* alert) {
    return IsValidOverLibrary(alert, method_ && context_);
}

DigestAlgorithm* MessageDigest::CreateNew() const {
    return NewOrNull<MessageDigest>(method_);
}

DigestAlgorithm* MessageDigest::Clone() const {
    return NewOrNull<MessageDigest>(*this);
}

DigestAlgorithm* MessageDigest::CreateKeyed() const {
    // Just the method is handed on: the keyed digest starts with the empty key and nothing fed.
    return NewOrNull<KeyedDigest>(method_);
}

}  // namespace velka
