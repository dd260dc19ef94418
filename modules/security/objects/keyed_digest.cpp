/*
 * Computes an HMAC in an EVP_MAC context that Start keys and restarts. The constructor starts it
 * with the empty key, so it can be fed before SetKey is called; SetKey changes the key and Reset
 * keeps it. Final works on a duplicate, and library results pass through CheckLibrary into the
 * object's error state.
 */
#include "security/objects/keyed_digest.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

namespace {

// The key of a MAC that was given none.
const unsigned char kEmptyKey[1] = {0};

// libcrypto's HMAC, fetched once for the life of the process.
EVP_MAC* HmacMethod() {
    static EVP_MAC* const method = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    return method;
}

}  // namespace

KeyedDigest::KeyedDigest(const EVP_MD* method) : method_(method) {
    // A null method raises no error here; the missing context makes IsValid answer false.
    if (!method_) return;
    EVP_MAC* hmac = HmacMethod();
    context_ = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
    if (!context_) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // Without a key of its own the MAC runs with the empty key.
    Start(kEmptyKey, 0);
}

KeyedDigest::KeyedDigest(const KeyedDigest& source) : method_(source.method_) {
    if (!source.context_) return;
    context_ = EVP_MAC_CTX_dup(source.context_);
    if (!context_) Raise(kSslClassInternal, kSslOutOfMemory);
    CheckLibrary(context_ != nullptr);
}

KeyedDigest::~KeyedDigest() {
    EVP_MAC_CTX_free(context_);
}

void KeyedDigest::Start(const unsigned char* key, std::size_t length) {
    if (!context_) return;
    // The digest is chosen by name at each start. The 0 makes OpenSSL measure the string itself,
    // and the cast is there because the constructor of the parameter takes a non-const pointer.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(EVP_MD_get0_name(method_)), 0),
        OSSL_PARAM_construct_end(),
    };
    CheckLibrary(EVP_MAC_init(context_, key, length, params) == 1);
}

std::uint32_t KeyedDigest::GetSize() const {
    return method_ ? static_cast<std::uint32_t>(EVP_MD_get_size(method_)) : 0;
}

DigestKind KeyedDigest::GetKind() const {
    switch (DigestKindOf(method_)) {
        case DigestKind::kMd5:
            return DigestKind::kHmacMd5;
        case DigestKind::kSha1:
            return DigestKind::kHmacSha1;
        case DigestKind::kRipemd160:
            return DigestKind::kHmacRipemd160;
        // Other digests still compute their MAC but have no kind of their own.
        default:
            return DigestKind::kNone;
    }
}

const unsigned char* KeyedDigest::SetKey(const unsigned char* key, std::size_t length) {
    if (!key) return nullptr;
    // A non-null pointer tells EVP_MAC_init that a key is given, so an empty key needs one as
    // well.
    Start(length ? key : kEmptyKey, length);
    return key + length;
}

void KeyedDigest::Reset() {
    // A null key makes the library start again with the key already in the context.
    Start(nullptr, 0);
}

const unsigned char* KeyedDigest::Update(const unsigned char* data, std::size_t length) {
    if (!context_ || !data || length == 0) return data;
    CheckLibrary(EVP_MAC_update(context_, data, length) == 1);
    return data + length;
}

unsigned char* KeyedDigest::Final(unsigned char* output) {
    if (!context_) return output;
    // Finishing ends a context, so a duplicate is finished. The output must have room for
    // GetSize() bytes; on failure the position is not advanced.
    EVP_MAC_CTX* finishing = EVP_MAC_CTX_dup(context_);
    std::size_t size = 0;
    const bool succeeded = finishing && EVP_MAC_final(finishing, output, &size, GetSize()) == 1;
    EVP_MAC_CTX_free(finishing);
    CheckLibrary(succeeded);
    return succeeded ? output + size : output;
}

void KeyedDigest::FinalDigestInfo(SslByteVector& vector) {
    vector.Resize(0);
}

bool KeyedDigest::IsValid(SslAlert* alert) {
    return IsValidOverLibrary(alert, method_ && context_);
}

DigestAlgorithm* KeyedDigest::CreateNew() const {
    // The new object starts with the empty key; Clone is the one that carries the key over.
    return NewOrNull<KeyedDigest>(method_);
}

DigestAlgorithm* KeyedDigest::Clone() const {
    return NewOrNull<KeyedDigest>(*this);
}

}  // namespace velka
