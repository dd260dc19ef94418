/*
 * Supplies the SSL 2.0 rules for keys, secrets and alerts. SetMd5Digest and the challenge,
 * connection id and key argument passed to SetSecret must come before DeriveKeys, which feeds them
 * through KeyMaterial and hands the result to the ciphers and MACs. DeriveKeys also restarts the
 * response hash with the key material. The server challenge and certificate are added to that hash
 * by later SetSecret calls, and GetSecret finishes it.
 */
#include "security/protocol/ssl2_version_handler.h"

#include "core/allocation.h"
#include "security/objects/digest_algorithm.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl2_record.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

namespace {

// Enough blocks for two triple-DES keys, with room to spare.
constexpr std::uint32_t kSsl2MaxKeyMaterial = 8 * kMd5Size;

}  // namespace

Ssl2VersionHandler::Ssl2VersionHandler() {
    // Each member given this handler as parent is also cleared in ClearError, so a new member
    // belongs in both lists.
    md5_template_.SetParent(this);
    response_hash_.SetParent(this);
    challenge_.SetParent(this);
    connection_id_.SetParent(this);
    key_argument_.SetParent(this);
}

void Ssl2VersionHandler::ClearError() {
    SslVersionHandler::ClearError();
    md5_template_.ClearError();
    response_hash_.ClearError();
    challenge_.ClearError();
    connection_id_.ClearError();
    key_argument_.ClearError();
}

SslProtocolVersion& Ssl2VersionHandler::GetVersion(SslProtocolVersion& version) const {
    version.Set(2, 0);
    return version;
}

SslMac* Ssl2VersionHandler::CreateMac() const {
    return NewOrNull<Ssl2Mac>();
}

SslRecord* Ssl2VersionHandler::CreateRecord(int /*read_protection_kind*/) const {
    return NewOrNull<Ssl2Record>();
}

SslVersionHandler* Ssl2VersionHandler::CreateNew() const {
    return NewOrNull<Ssl2VersionHandler>();
}

// The response hash isn't reset here, because DeriveKeys resets it before adding the key material.
void Ssl2VersionHandler::SetMd5Digest(const DigestHandle& handle) {
    (void)md5_template_.CopyFrom(handle);
    (void)response_hash_.CopyFrom(handle);
}

void Ssl2VersionHandler::SetSecret(SslSecretKind kind, const SslByteVector& vector) {
    switch (kind) {
        case SslSecretKind::kConnectionId:
            connection_id_.CopyFrom(vector);
            break;
        case SslSecretKind::kChallenge:
            challenge_.CopyFrom(vector);
            break;
        case SslSecretKind::kKeyArgument:
            key_argument_.CopyFrom(vector);
            break;
        case SslSecretKind::kServerChallenge:
        case SslSecretKind::kServerCertificate:
            // These vectors are hashed at once and not stored, so the order of the calls shapes
            // the digest. A call made before DeriveKeys is lost when the hash is reset there.
            response_hash_.Algorithm().UpdateVector(vector);
            break;
        default:
            break;
    }
}

void Ssl2VersionHandler::GetSecret(SslSecretKind kind, SslByteVector& output) {
    // Emptying the output first means that every kind other than kResponseData returns nothing.
    output.Resize(0);
    if (kind == SslSecretKind::kResponseData) response_hash_.Algorithm().FinalDigestInfo(output);
}

bool Ssl2VersionHandler::KeyMaterial(std::uint32_t n, const SslByteVector& master_key, const SslByteVector& seed,
                                     SslByteVector& output) {
    // The output is emptied before the inputs are read, so it must not be the same vector as
    // master_key or seed.
    output.Resize(0);
    // Working on a copy of the template leaves the template and the running response hash
    // untouched.
    DigestHandle md5(md5_template_);
    if (md5.IsRaised()) return false;
    // The limit of 128 bytes is eight MD5 blocks, which keeps the counter character between '0'
    // and '7'.
    if (md5.Algorithm().GetSize() != kMd5Size || n > kSsl2MaxKeyMaterial) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    // Wiping is turned on before the vector holds any key bytes.
    output.SetWipe(true);
    output.Resize(n);
    // A length other than n means the Resize did not take effect, so nothing may be written.
    if (output.Length() != n) return false;
    unsigned char block[kMd5Size];
    DigestAlgorithm& hash = md5.Algorithm();
    // For n = 48 the loop makes three blocks, with the counters '0', '1' and '2', at offsets 0, 16
    // and 32. For n = 0 it makes none and the call succeeds with an empty output.
    for (std::uint32_t i = 0; kMd5Size * i < n; ++i) {
        const unsigned char counter = static_cast<unsigned char>('0' + i);
        hash.Reset();
        hash.UpdateVector(master_key);
        (void)hash.Update(&counter, 1);
        hash.UpdateVector(seed);
        (void)hash.Final(block);
        (void)output.WriteAt(kMd5Size * i, block, kMd5Size);
    }
    WipeBytes(block, sizeof block);
    // The results of the single hash calls are ignored in the loop; an error they raised in the
    // handle is picked up here, and the partial output is dropped.
    if (md5.IsRaised()) {
        output.Resize(0);
        return false;
    }
    return true;
}

void Ssl2VersionHandler::DeriveKeys(const SslByteVector& master_secret, SslCipherState& write, SslCipherState& read,
                                    bool /*exportable*/, std::uint16_t /*export_key_length*/) {
    SslSymmetricCipher* write_cipher = write.SymmetricCipher();
    SslSymmetricCipher* read_cipher = read.SymmetricCipher();
    // Both directions use the lengths of the write cipher. Without one they are 0, so the blocks
    // below that call write_cipher are skipped.
    const std::uint32_t key_length = write_cipher ? write_cipher->GetKeyLength() : 0;
    const std::uint32_t iv_length = write_cipher ? write_cipher->GetIvLength() : 0;
    SslSecretVector16 seed;
    seed.Concat(challenge_, connection_id_);
    SslSecretVector16 material;
    if (seed.IsRaised() || !KeyMaterial(2 * key_length, master_secret, seed, material)) return;
    // With 16-byte keys the material is 32 bytes: the read key is bytes 0 to 15 and the write key
    // bytes 16 to 31. The peer must use the halves the other way round.
    const unsigned char* read_key = material.Data();
    const unsigned char* write_key = material.Data() + key_length;
    if (key_length != 0) {
        if (read.Mac()) (void)read.Mac()->SetKey(read_key, key_length);
        if (write.Mac()) (void)write.Mac()->SetKey(write_key, key_length);
        if (read_cipher) (void)read_cipher->SetKey(read_key);
        (void)write_cipher->SetKey(write_key);
    }
    // SetIv gets a bare pointer, so the length is checked here; a shorter key argument sets no IV.
    if (iv_length != 0 && key_argument_.Length() >= iv_length) {
        (void)write_cipher->SetIv(key_argument_.Data());
        if (read_cipher) (void)read_cipher->SetIv(key_argument_.Data());
    }
    DigestAlgorithm& response = response_hash_.Algorithm();
    // The hash starts afresh with all of the key material, ahead of the server challenge and
    // certificate that SetSecret appends.
    response.Reset();
    response.UpdateVector(material);
}

// The result tells whether the problem can be sent to the server. The three certificate codes
// leave the alert as it is; the other codes are made fatal, and of those kSslV2NoCipher alone
// returns true.
bool Ssl2VersionHandler::PrepareAlert(SslAlert& alert, bool /*from_alert*/) const {
    const SslErrorPair pair = alert.AlertPair();
    switch (pair.code) {
        case kSslNoCertificate:
        case kSslBadCertificate:
        case kSslUnsupportedCertificate:
            return true;
        case kSslV2NoCipher:
            alert.Set(kSslClassFatal, kSslV2NoCipher);
            return true;
        default:
            alert.Set(kSslClassFatal, pair.code);
            return false;
    }
}

}  // namespace velka
