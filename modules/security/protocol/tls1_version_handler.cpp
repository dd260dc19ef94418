/*
 * Derives the TLS 1.0 secrets and builds the handler's version, MAC and alert values. PHash
 * expands a secret with one digest, KeyMaterial runs it once per digest and XORs the two results,
 * and both ComputeFinished and DeriveExportKeys draw their bytes from KeyMaterial. The hash
 * templates serve as models for the HMACs, while the running hashes hold the handshake state that
 * GetVerifyHashes finishes. Errors are raised on the handler, and KeyMaterial and ComputeFinished
 * also leave their output empty when they fail.
 */
#include "security/protocol/tls1_version_handler.h"

#include <cstring>
#include <memory>

#include "security/objects/digest_algorithm.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

namespace {

constexpr std::uint32_t kFinishedSize = 12;
// Far more than any key block asks; bounds the work of a bad length.
constexpr std::uint32_t kTls1MaxKeyMaterial = 4096;

}  // namespace

SslProtocolVersion& Tls1VersionHandler::GetVersion(SslProtocolVersion& version) const {
    version.Set(3, 1);
    return version;
}

// PHash takes its HMAC from here too, so another MAC class would change every derived key and the
// Finished value as well as the record MACs.
SslMac* Tls1VersionHandler::CreateMac() const {
    return NewOrNull<TlsMac>();
}

SslVersionHandler* Tls1VersionHandler::CreateNew() const {
    return NewOrNull<Tls1VersionHandler>();
}

Tls1VersionHandler* Tls1VersionHandler::CreateCopy() const {
    auto* copy = NewOrNull<Tls1VersionHandler>();
    if (!copy) return nullptr;
    copy->server_random_.CopyFrom(server_random_);
    copy->client_random_.CopyFrom(client_random_);
    (void)copy->md5_template_.CopyFrom(md5_template_);
    (void)copy->sha1_template_.CopyFrom(sha1_template_);
    (void)copy->md5_running_.CopyFrom(md5_running_);
    (void)copy->sha1_running_.CopyFrom(sha1_running_);
    return copy;
}

bool Tls1VersionHandler::PHash(std::uint32_t n, const unsigned char* secret, std::uint32_t secret_length,
                               const char* label, const SslByteVector& seed, const DigestHandle& model,
                               SslByteVector& output) {
    std::unique_ptr<SslMac> mac(CreateMac());
    if (!mac) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    // A digest size of 0 is refused because the loop below advances by that size and would never
    // end.
    if (!mac->SetAlgorithm(&model.Algorithm()) || mac->GetSize() == 0) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    const std::uint32_t size = mac->GetSize();
    // An empty secret, as in the export IV derivation, may come with a null pointer; this gives
    // SetKey a valid address together with length 0.
    static const unsigned char kNoKey[1] = {0};
    (void)mac->SetKey(secret_length ? secret : kNoKey, secret_length);
    const std::size_t label_length = label ? std::strlen(label) : 0;

    output.SetWipe(true);
    output.Resize(n);
    if (output.Length() != n) return false;
    SslSecretVector32 a;
    SslSecretVector32 block;
    // A(1) = HMAC(label, seed); each block is HMAC(A(i), label, seed) and
    // A(i + 1) = HMAC(A(i)).
    mac->Reset();
    (void)mac->Update(reinterpret_cast<const unsigned char*>(label), label_length);
    // The key is set once, before this first MAC; every later Reset relies on the MAC keeping it.
    mac->UpdateVector(seed);
    mac->FinalToVector(a);
    // One digest is made per round and the last may be only partly needed: 104 bytes take 7 rounds
    // of 16-byte MD5 (112) but 6 of 20-byte SHA-1 (120). A full block goes to WriteAt even then.
    for (std::uint32_t made = 0; made < n; made += size) {
        // A(1) is already in a for the first round, so the chain moves on only from the second.
        if (made > 0) mac->DigestVector(a, a);
        mac->Reset();
        mac->UpdateVector(a);
        (void)mac->Update(reinterpret_cast<const unsigned char*>(label), label_length);
        mac->UpdateVector(seed);
        mac->FinalToVector(block);
        (void)output.WriteAt(made, block.Data(), block.Length());
    }
    // The MAC collects errors from all the calls above, so one check at the end is enough; partial
    // output is dropped.
    if (mac->IsRaised()) {
        RaiseFrom(*mac);
        output.Resize(0);
        return false;
    }
    return true;
}

bool Tls1VersionHandler::KeyMaterial(std::uint32_t n, const SslByteVector& secret, const char* label,
                                     const SslByteVector& seed, SslByteVector& output) {
    // The output is emptied before the secret and seed are read, so it must be a different vector
    // from both.
    output.Resize(0);
    if (n > kTls1MaxKeyMaterial) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    // Rounding up makes both halves equally long. A 48-byte secret gives bytes 0 to 23 and 24 to
    // 47; a 5-byte one gives half = 3, so bytes 0 to 2 and 2 to 4. An empty secret gives two empty
    // halves.
    const std::uint32_t half = (secret.Length() + 1) / 2;
    const unsigned char* first = secret.Data();
    const unsigned char* second = secret.Data() ? secret.Data() + (secret.Length() - half) : nullptr;
    SslSecretVector32 sha1_part;
    if (!PHash(n, first, half, label, seed, md5_template_, output) ||
        !PHash(n, second, half, label, seed, sha1_template_, sha1_part)) {
        output.Resize(0);
        return false;
    }
    for (std::uint32_t i = 0; i < n; ++i) output.Data()[i] ^= sha1_part.Data()[i];
    return true;
}

void Tls1VersionHandler::GetVerifyHashes(unsigned char* md5, unsigned char* sha1) {
    if (!md5 || !sha1) return;
    // Final writes a whole digest through a bare pointer, so the sizes must match the room the
    // caller set aside. Null pointers return earlier without raising anything.
    if (md5_running_.Algorithm().GetSize() != kMd5Size || sha1_running_.Algorithm().GetSize() != kSha1Size) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    (void)md5_running_.Algorithm().Final(md5);
    (void)sha1_running_.Algorithm().Final(sha1);
}

void Tls1VersionHandler::ComputeFinished(bool client, SslByteVector& output) {
    SslSecretVector16 hashes;
    hashes.Resize(kMd5Size + kSha1Size);
    if (hashes.Length() != kMd5Size + kSha1Size) {
        output.Resize(0);
        return;
    }
    // MD5 fills the first 16 bytes and SHA-1 the next 20; this order is part of the PRF seed, and
    // the peer must use the same one.
    GetVerifyHashes(hashes.Data(), hashes.Data() + kMd5Size);
    SslSecretVector16 finished;
    // GetVerifyHashes returns nothing and reports only by raising, so the error state is tested
    // before the hashes are used.
    if (IsRaised() ||
        !KeyMaterial(kFinishedSize, master_secret_, client ? "client finished" : "server finished", hashes, finished)) {
        output.Resize(0);
        return;
    }
    output.Assign(finished.Data(), finished.Length());
}

void Tls1VersionHandler::DeriveExportKeys(const unsigned char* client_key_bytes,
                                          const unsigned char* server_key_bytes, std::uint32_t export_key_length,
                                          SslSymmetricCipher* write, SslSymmetricCipher* read) {
    SslSecretVector16 seed;
    seed.Concat(client_random_, server_random_);
    if (seed.IsRaised()) return;
    // Both lengths come from the write cipher and are used for the read cipher too, so the pair
    // must agree on them; without a write cipher nothing is keyed.
    const std::uint32_t key_length = write ? write->GetKeyLength() : 0;
    const std::uint32_t iv_length = write ? write->GetIvLength() : 0;
    SslSecretVector16 bytes;
    SslSecretVector16 key;
    if (key_length > 0) {
        // The short export secret is stretched to the cipher's full key length: 5 secret bytes can
        // become a 16-byte key.
        bytes.Assign(client_key_bytes, export_key_length);
        if (KeyMaterial(key_length, bytes, "client write key", seed, key) && write) (void)write->SetKey(key.Data());
        bytes.Assign(server_key_bytes, export_key_length);
        if (KeyMaterial(key_length, bytes, "server write key", seed, key) && read) (void)read->SetKey(key.Data());
    }
    if (iv_length > 0) {
        bytes.Resize(0);
        // One block serves both directions: with 8-byte IVs, 16 bytes are made, 0 to 7 for write
        // and 8 to 15 for read.
        if (!KeyMaterial(2 * iv_length, bytes, "IV block", seed, key)) return;
        if (write) (void)write->SetIv(key.Data());
        if (read) (void)read->SetIv(key.Data() + iv_length);
    }
}

bool Tls1VersionHandler::PrepareAlert(SslAlert& alert, bool from_alert) const {
    int error_class = alert.AlertPair().error_class;
    const int code = alert.AlertPair().code;
    // The internal class is local to the program, so it is turned into a fatal alert before the
    // code is examined.
    if (error_class == kSslClassInternal) error_class = kSslClassFatal;
    switch (code) {
        case kSslCloseNotify:
        case kSslUnexpectedMessage:
        case kSslBadRecordMac:
        case kSslDecryptionFailed:
        case kSslRecordOverflow:
        case kSslDecompressionFailure:
        case kSslExportRestriction:
        case kSslProtocolVersion:
        case kSslInsufficientSecurity:
        case kSslInternalError:
        case kSslUserCanceled:
        case kSslNoRenegotiation:
            alert.Set(error_class, code);
            return true;
        case kSslV2NoCipher:
            alert.Set(kSslClassFatal, kSslHandshakeFailure);
            return true;
        case kSslOutOfMemory:
            alert.Set(kSslClassFatal, kSslInternalError);
            return true;
        case kSslNotEncrypted:
            alert.Set(from_alert ? error_class : kSslClassFatal, code);
            return true;
        default:
            // The test takes in every code numbered between the two constants, so a new constant
            // in that range is accepted without a case of its own. Other codes become fatal and
            // answer false.
            if (code >= kSslHandshakeFailure && code <= kSslDecryptError) {
                alert.Set(error_class, code);
                return true;
            }
            alert.Set(kSslClassFatal, code);
            return false;
    }
}

}  // namespace velka
