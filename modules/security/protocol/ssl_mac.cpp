/*
 * Computes the MAC of a single record for SSL 3.0, TLS 1.0 and SSL 2.0 on top of one held digest.
 * The base keeps the key in its secret, and the SSL versions hash that secret in explicitly, while
 * the TLS version hands the key to a keyed digest. Each computation starts by resetting the held
 * digest, the same one the plain digest calls use, so a hash in progress on the object is lost.
 */
#include "security/protocol/ssl_mac.h"

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

namespace {

// The pad runs of the SSL 3.0 MAC by digest: 48 bytes for MD5, 40 for SHA-1.
constexpr std::size_t kMd5PadCount = 48;
constexpr std::size_t kSha1PadCount = 40;
constexpr unsigned char kInnerPad = 0x36;
constexpr unsigned char kOuterPad = 0x5c;

}  // namespace

SslMac::SslMac() {
    digest_.SetParent(this);
    secret_.SetParent(this);
}

// Delegating to the default constructor makes the new object, not the source, the parent of the
// copied members.
SslMac::SslMac(const SslMac& source) : SslMac() {
    secret_.CopyFrom(source.secret_);
    (void)digest_.CopyFrom(source.digest_);
}

void SslMac::ClearError() {
    DigestAlgorithm::ClearError();
    secret_.ClearError();
    digest_.ClearError();
}

const unsigned char* SslMac::SetKey(const unsigned char* key, std::size_t length) {
    if (!key) return nullptr;
    return secret_.Assign(key, static_cast<std::uint32_t>(length));
}

// The object's own error is looked at first, then the secret, then the digest; the first failure
// ends the check, so a later one does not overwrite its alert.
bool SslMac::IsValid(SslAlert* alert) {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    return secret_.IsValid(alert) && digest_.IsValid(alert);
}

bool SslMac::SetAlgorithm(const DigestAlgorithm* model) {
    return digest_.SetAlgorithmNew(model);
}

void Ssl3Mac::ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& /*version*/, int content_type,
                               const unsigned char* fragment, std::uint32_t length,
                               std::uint32_t /*padding_length*/, const unsigned char* /*padding*/,
                               SslByteVector& output) {
    DigestAlgorithm& hash = digest_.Algorithm();
    const DigestKind kind = hash.GetKind();
    if (kind != DigestKind::kMd5 && kind != DigestKind::kSha1) return;
    // A 16-byte MD5 secret and 48 pad bytes fill one 64-byte block; a 20-byte SHA-1 secret and 40
    // pad bytes make 60.
    const std::size_t pad_count = kind == DigestKind::kMd5 ? kMd5PadCount : kSha1PadCount;

    // 8 bytes of sequence, 1 of type and 2 of length. The length field has 16 bits, so a fragment
    // must not exceed 65535 bytes if the field is to match what is hashed.
    unsigned char header[11];
    unsigned char* at = WriteUint64(header, sequence);
    at = WriteUint8(at, static_cast<std::uint32_t>(content_type) & 0xFF);
    (void)WriteUint16(at, length);

    hash.Reset();
    hash.UpdateVector(secret_);
    hash.UpdateFill(kInnerPad, pad_count);
    (void)hash.Update(header, sizeof header);
    (void)hash.Update(fragment, length);
    // Both passes share one digest, so the inner value must be taken out before the second reset.
    SslSecretVector16 inner;
    hash.FinalToVector(inner);

    hash.Reset();
    hash.UpdateVector(secret_);
    hash.UpdateFill(kOuterPad, pad_count);
    hash.UpdateVector(inner);
    hash.FinalToVector(output);
}

SslMac* Ssl3Mac::CreateNewMac() const {
    return NewOrNull<Ssl3Mac>();
}

SslMac* Ssl3Mac::CloneMac() const {
    return NewOrNull<Ssl3Mac>(*this);
}

// The base secret stays empty here. The key lives in the held digest, so the algorithm must be set
// before the key.
const unsigned char* TlsMac::SetKey(const unsigned char* key, std::size_t length) {
    return digest_.Algorithm().SetKey(key, length);
}

bool TlsMac::SetAlgorithm(const DigestAlgorithm* model) {
    return digest_.SetAlgorithmKeyed(model);
}

void TlsMac::ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& version, int content_type,
                              const unsigned char* fragment, std::uint32_t length,
                              std::uint32_t /*padding_length*/, const unsigned char* /*padding*/,
                              SslByteVector& output) {
    DigestAlgorithm& hmac = digest_.Algorithm();
    // The SSL 3.0 header plus two version bytes between type and length: 8 + 1 + 2 + 2 = 13.
    unsigned char header[13];
    unsigned char* at = WriteUint64(header, sequence);
    at = WriteUint8(at, static_cast<std::uint32_t>(content_type) & 0xFF);
    at = WriteUint8(at, version.Major());
    at = WriteUint8(at, version.Minor());
    (void)WriteUint16(at, length);
    hmac.Reset();
    (void)hmac.Update(header, sizeof header);
    (void)hmac.Update(fragment, length);
    hmac.FinalToVector(output);
}

SslMac* TlsMac::CreateNewMac() const {
    return NewOrNull<TlsMac>();
}

SslMac* TlsMac::CloneMac() const {
    return NewOrNull<TlsMac>(*this);
}

void Ssl2Mac::ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& /*version*/, int /*content_type*/,
                               const unsigned char* fragment, std::uint32_t length, std::uint32_t padding_length,
                               const unsigned char* padding, SslByteVector& output) {
    DigestAlgorithm& hash = digest_.Algorithm();
    // The number wraps at 32 bits: sequence 0x100000002 is hashed as 2.
    unsigned char number[4];
    (void)WriteUint32(number, static_cast<std::uint32_t>(sequence));
    hash.Reset();
    hash.UpdateVector(secret_);
    (void)hash.Update(fragment, length);
    // Without padding the pointer is not used and may be null.
    if (padding_length != 0) (void)hash.Update(padding, padding_length);
    (void)hash.Update(number, sizeof number);
    hash.FinalToVector(output);
}

// The new object has neither key nor algorithm; both must be set before it computes a MAC, whereas
// a clone takes them over.
SslMac* Ssl2Mac::CreateNewMac() const {
    return NewOrNull<Ssl2Mac>();
}

SslMac* Ssl2Mac::CloneMac() const {
    return NewOrNull<Ssl2Mac>(*this);
}

}  // namespace velka
