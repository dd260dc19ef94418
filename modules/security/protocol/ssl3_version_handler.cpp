/*
 * Computes the SSL 3.0 handshake hashes, Finished value and key material from MD5 and SHA-1, and
 * maps alert codes to those sent on the wire. The handshake hashes come from copies of the running
 * digests, which go on collecting messages, while key derivation starts from the template digests.
 * The master secret has to be set before a Finished or verify hash is asked for. ComputeFinished
 * reports a failure by an empty vector, KeyMaterial by false.
 */
#include "security/protocol/ssl3_version_handler.h"

#include <algorithm>
#include <memory>

#include "security/objects/digest_algorithm.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

namespace {

// SSL 3.0 repeats the pad bytes 48 times with MD5 and 40 times with SHA-1, so PadHash takes the
// count from its caller.
constexpr std::size_t kMd5PadCount = 48;
constexpr std::size_t kSha1PadCount = 40;
// The sender is hashed without its terminating zero.
constexpr std::size_t kSenderLength = 4;
// Enough letters for key blocks of 26 x 16 bytes, more than any suite asks.
constexpr std::uint32_t kSsl3MaxKeyMaterial = 26 * kMd5Size;

// hash(master, pad2, hash(sender, master, pad1)) of a clone of the running
// hash into output.
void PadHash(const DigestHandle& running, const SslByteVector& master, const char* sender, std::size_t pad_count,
             unsigned char* output) {
    // The copy leaves the running digest untouched, so later messages, the client's Finished among
    // them, can still be added to it.
    DigestHandle hash(running);
    DigestAlgorithm& algorithm = hash.Algorithm();
    if (sender) (void)algorithm.Update(reinterpret_cast<const unsigned char*>(sender), kSenderLength);
    algorithm.UpdateVector(master);
    algorithm.UpdateFill(0x36, pad_count);
    unsigned char inner[kSha1Size] = {};
    // MD5 fills 16 of the 20 inner bytes; the outer hash must take those 16 and not the zeros
    // behind them.
    const std::uint32_t size = std::min<std::uint32_t>(algorithm.GetSize(), sizeof inner);
    (void)algorithm.Final(inner);
    // The outer hash starts empty: the handshake messages enter it through the inner digest alone.
    algorithm.Reset();
    algorithm.UpdateVector(master);
    algorithm.UpdateFill(0x5c, pad_count);
    (void)algorithm.Update(inner, size);
    (void)algorithm.Final(output);
}

}  // namespace

SslProtocolVersion& Ssl3VersionHandler::GetVersion(SslProtocolVersion& version) const {
    version.Set(3, 0);
    return version;
}

SslMac* Ssl3VersionHandler::CreateMac() const {
    return NewOrNull<Ssl3Mac>();
}

SslVersionHandler* Ssl3VersionHandler::CreateNew() const {
    return NewOrNull<Ssl3VersionHandler>();
}

void Ssl3VersionHandler::ComputeHashes(unsigned char* md5, unsigned char* sha1, const char* sender) {
    if (!md5 || !sha1) return;
    // Checked before anything is written, because the callers' buffers are laid out for exactly 16
    // and 20 bytes.
    if (md5_running_.Algorithm().GetSize() != kMd5Size || sha1_running_.Algorithm().GetSize() != kSha1Size) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    PadHash(md5_running_, master_secret_, sender, kMd5PadCount, md5);
    PadHash(sha1_running_, master_secret_, sender, kSha1PadCount, sha1);
}

void Ssl3VersionHandler::GetVerifyHashes(unsigned char* md5, unsigned char* sha1) {
    ComputeHashes(md5, sha1, nullptr);
}

void Ssl3VersionHandler::ComputeFinished(bool client, SslByteVector& output) {
    output.Resize(kMd5Size + kSha1Size);
    // The length shows whether the resize worked; ComputeHashes writes 36 bytes without looking at
    // it.
    if (output.Length() != kMd5Size + kSha1Size) {
        output.Resize(0);
        return;
    }
    ComputeHashes(output.Data(), output.Data() + kMd5Size, client ? "CLNT" : "SRVR");
    if (IsRaised()) output.Resize(0);
}

// Each round adds 16 bytes. For n = 40 the rounds use "A", "BB" and "CCC" and write at 0, 16 and
// 32, the last one cut to 8 bytes.
bool Ssl3VersionHandler::KeyMaterial(std::uint32_t n, const SslByteVector& secret, const char* /*label*/,
                                     const SslByteVector& seed, SslByteVector& output) {
    output.Resize(0);
    DigestHandle md5(md5_template_);
    DigestHandle sha1(sha1_template_);
    if (md5.IsRaised() || sha1.IsRaised()) return false;
    // The limit of 416 bytes keeps i at 25 or below, so the letters end at "Z" and fit their
    // array.
    if (md5.Algorithm().GetSize() != kMd5Size || sha1.Algorithm().GetSize() != kSha1Size || n > kSsl3MaxKeyMaterial) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    output.SetWipe(true);
    output.Resize(n);
    if (output.Length() != n) return false;
    unsigned char inner[kSha1Size];
    unsigned char block[kMd5Size];
    unsigned char letters[kSsl3MaxKeyMaterial / kMd5Size];
    for (std::uint32_t i = 0, made = 0; made < n; ++i, made += kMd5Size) {
        std::fill(letters, letters + i + 1, static_cast<unsigned char>('A' + i));
        sha1.Algorithm().Reset();
        (void)sha1.Algorithm().Update(letters, i + 1);
        sha1.Algorithm().UpdateVector(secret);
        sha1.Algorithm().UpdateVector(seed);
        (void)sha1.Algorithm().Final(inner);
        md5.Algorithm().Reset();
        md5.Algorithm().UpdateVector(secret);
        (void)md5.Algorithm().Update(inner, sizeof inner);
        (void)md5.Algorithm().Final(block);
        (void)output.WriteAt(made, block, kMd5Size);
    }
    // Both buffers held values derived from the secret and would otherwise stay on the stack.
    WipeBytes(inner, sizeof inner);
    WipeBytes(block, sizeof block);
    if (md5.IsRaised() || sha1.IsRaised()) {
        output.Resize(0);
        return false;
    }
    return true;
}

void Ssl3VersionHandler::DeriveExportKeys(const unsigned char* client_key_bytes,
                                          const unsigned char* server_key_bytes, std::uint32_t export_key_length,
                                          SslSymmetricCipher* write, SslSymmetricCipher* read) {
    DigestHandle md5(md5_template_);
    if (md5.IsRaised() || md5.Algorithm().GetSize() != kMd5Size) return;
    DigestAlgorithm& hash = md5.Algorithm();
    unsigned char digest[kMd5Size];
    // MD5(first, second, third) into digest.
    auto digest_of = [&](const unsigned char* bytes, std::uint32_t length, const SslByteVector& a,
                         const SslByteVector& b) {
        hash.Reset();
        (void)hash.Update(bytes, length);
        hash.UpdateVector(a);
        hash.UpdateVector(b);
        (void)hash.Final(digest);
    };
    // The write cipher's lengths serve both directions, which use the same kind of cipher. Without
    // a write cipher both are 0 and nothing is set.
    const std::uint32_t key_length = write ? write->GetKeyLength() : 0;
    const std::uint32_t iv_length = write ? write->GetIvLength() : 0;
    if (key_length > 0) {
        digest_of(client_key_bytes, export_key_length, client_random_, server_random_);
        if (write) (void)write->SetKey(digest);
        digest_of(server_key_bytes, export_key_length, server_random_, client_random_);
        if (read) (void)read->SetKey(digest);
    }
    if (iv_length > 0) {
        // The IVs take no key bytes, just the two randoms; swapping their order gives each
        // direction its own IV.
        digest_of(nullptr, 0, client_random_, server_random_);
        if (write) (void)write->SetIv(digest);
        digest_of(nullptr, 0, server_random_, client_random_);
        if (read) (void)read->SetIv(digest);
    }
    WipeBytes(digest, sizeof digest);
}

// Replaces codes that SSL 3.0 does not have by the nearest one it has. A code not listed becomes a
// fatal illegal parameter and returns false, on which HandleError sends no alert.
bool Ssl3VersionHandler::PrepareAlert(SslAlert& alert, bool from_alert) const {
    int error_class = alert.AlertPair().error_class;
    const int code = alert.AlertPair().code;
    // The wire knows warning and fatal; an internal error goes out as fatal.
    if (error_class == kSslClassInternal) error_class = kSslClassFatal;
    switch (code) {
        case kSslCloseNotify:
        case kSslUnexpectedMessage:
        case kSslBadRecordMac:
        case kSslDecompressionFailure:
        case kSslHandshakeFailure:
        case kSslNoCertificate:
        case kSslBadCertificate:
        case kSslUnsupportedCertificate:
        case kSslCertificateRevoked:
        case kSslCertificateExpired:
        case kSslCertificateUnknown:
        case kSslIllegalParameter:
            alert.Set(error_class, code);
            return true;
        case kSslDecryptionFailed:
            alert.Set(kSslClassFatal, kSslBadRecordMac);
            return true;
        case kSslUnknownCa:
        case kSslAccessDenied:
            alert.Set(error_class, kSslCertificateUnknown);
            return true;
        case kSslDecryptError:
            alert.Set(kSslClassFatal, kSslBadCertificate);
            return true;
        case kSslExportRestriction:
        case kSslProtocolVersion:
        case kSslInsufficientSecurity:
        case kSslV2NoCipher:
            alert.Set(kSslClassFatal, kSslHandshakeFailure);
            return true;
        case kSslCertificateNotYetValid:
            alert.Set(error_class, kSslCertificateExpired);
            return true;
        case kSslNotEncrypted:
            if (from_alert) alert.Set(error_class, code);
            else alert.Set(kSslClassFatal, kSslHandshakeFailure);
            return true;
        default:
            alert.Set(kSslClassFatal, kSslIllegalParameter);
            return false;
    }
}

}  // namespace velka
