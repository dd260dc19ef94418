/*
 * Holds a signature vector together with the hashes it covers, for signing as well as for
 * checking. Hashing runs in the order BeginHashes, HashVector for each piece, FinishHashes, which
 * ends in Seal; SetHashes skips the hashing and seals values it is given. The kind steers each
 * step and has to be set first. To check a received signature, Matches takes a second object of
 * the same kind that was hashed locally, and uses its plain hashes rather than its vector.
 */
#include "security/objects/ssl_signature.h"

#include <algorithm>

#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/digest_algorithm.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_public_key.h"

namespace velka {

namespace {


}  // namespace

SslSignature::SslSignature() {
    signature_.SetParent(this);
    md5_.SetParent(this);
    sha1_.SetParent(this);
}

void SslSignature::ClearError() {
    SslMessageBody::ClearError();
    signature_.ClearError();
    md5_.ClearError();
    sha1_.ClearError();
}

std::uint32_t SslSignature::GetLength() const {
    return HasVector() ? signature_.GetLength() : 0;
}

// For kind none both input and remaining stay untouched, so a caller can read the signature
// without asking about its kind.
const unsigned char* SslSignature::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    return HasVector() ? signature_.ReadFrom(input, remaining) : input;
}

unsigned char* SslSignature::WriteTo(unsigned char* output) const {
    return HasVector() ? signature_.WriteTo(output) : output;
}

bool SslSignature::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert) || !IsComplete() || !signature_.IsValid(alert)) return false;
    // Handles given no template hold nothing to check.
    SslErrorPair pair;
    if (md5_.GetError(&pair) || sha1_.GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    return true;
}

void SslSignature::SetTemplates(const DigestAlgorithm* md5, const DigestAlgorithm* sha1) {
    (void)md5_.SetAlgorithm(md5);
    (void)sha1_.SetAlgorithm(sha1);
}

std::uint32_t SslSignature::HashLength() const {
    if (kind_ == kKindRsa) return kMd5Size + kSha1Size;
    if (kind_ == kKindDsa) return kSha1Size;
    return 0;
}

void SslSignature::BeginHashes() {
    if (kind_ == kKindRsa) md5_.Algorithm().Reset();
    // SHA-1 runs for RSA and DSA alike, MD5 for RSA only.
    if (HasVector()) sha1_.Algorithm().Reset();
}

void SslSignature::HashVector(const SslByteVector& vector) {
    if (kind_ == kKindRsa) md5_.Algorithm().UpdateVector(vector);
    if (HasVector()) sha1_.Algorithm().UpdateVector(vector);
}

void SslSignature::FinishHashes() {
    if (kind_ == kKindRsa) {
        // The layout is fixed: MD5 in bytes 0 to 15 of hashes_, SHA-1 in bytes 16 to 35. Digests
        // of other sizes would not fit it, so they raise an error before anything is written or
        // sealed.
        if (md5_.Algorithm().GetSize() != kMd5Size || sha1_.Algorithm().GetSize() != kSha1Size) {
            Raise(kSslClassInternal, kSslInternalError);
            return;
        }
        (void)md5_.Algorithm().Final(hashes_);
        (void)sha1_.Algorithm().Final(hashes_ + kMd5Size);
    } else if (kind_ == kKindDsa) {
        if (sha1_.Algorithm().GetSize() != kSha1Size) {
            Raise(kSslClassInternal, kSslInternalError);
            return;
        }
        (void)sha1_.Algorithm().Final(hashes_);
    }
    Seal();
}

void SslSignature::SetHashes(const unsigned char* md5, const unsigned char* sha1) {
    if (kind_ == kKindRsa) {
        std::copy(md5, md5 + kMd5Size, hashes_);
        std::copy(sha1, sha1 + kSha1Size, hashes_ + kMd5Size);
    } else if (kind_ == kKindDsa) {
        std::copy(sha1, sha1 + kSha1Size, hashes_);
    }
    Seal();
}

void SslSignature::Seal() {
    if (!HasVector()) return;
    SslVector16 plain;
    plain.Assign(hashes_, HashLength());
    // Without a key the vector still gets filled, which lets a locally computed object pass the
    // completeness test in IsValid.
    if (!key_) {
        signature_.CopyFrom(plain);
        return;
    }
    key_->ClearError();
    // The key stays switched to its private half afterwards; nothing here switches it back.
    key_->SetUsePrivateKey(true);
    CipherEncryptAll(*key_, plain, signature_);
    // An empty result is taken as a failed encryption, because a signature over 20 or 36 bytes of
    // hashes cannot be empty.
    if (signature_.Length() == 0) Raise(kSslClassInternal, kSslInternalError);
}

bool SslSignature::Matches(const SslSignature& computed, SslAlert* alert) {
    if (!IsValid(alert) || !computed.IsValid(alert) || kind_ != computed.kind_) return false;
    // Kind none has nothing to verify, so no key is needed and two valid objects match.
    if (!HasVector()) return true;
    if (!key_ || !key_->Verify(computed.hashes_, computed.HashLength(), signature_.Data(), signature_.Length())) {
        if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
        return false;
    }
    return true;
}

}  // namespace velka
