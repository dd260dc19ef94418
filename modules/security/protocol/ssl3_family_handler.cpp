/*
 * Holds the handshake state common to SSL 3.0 and TLS 1.0 and cuts the key block into MAC secrets,
 * keys and IVs. The digests must be set before HashHandshake, and both randoms before either
 * derivation. DeriveMasterSecret and DeriveKeys build a seed from the randoms and leave the
 * hashing to the version's KeyMaterial. Export suites branch off to DeriveExportKeys once the MAC
 * secrets are set.
 */
#include "security/protocol/ssl3_family_handler.h"

#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl3_record.h"
#include "security/protocol/ssl_mac.h"

namespace velka {

namespace {

constexpr std::uint32_t kMasterSecretSize = 48;

// The template and a running hash started from it.
void TakeTemplate(const DigestHandle& handle, DigestHandle& model, DigestHandle& running) {
    (void)model.CopyFrom(handle);
    (void)running.CopyFrom(handle);
    // The running hash must start empty, whatever the handle had already taken in; setting a
    // digest again therefore discards the handshake hashed so far.
    running.Algorithm().Reset();
}

}  // namespace

Ssl3FamilyHandler::Ssl3FamilyHandler() {
    md5_template_.SetParent(this);
    sha1_template_.SetParent(this);
    md5_running_.SetParent(this);
    sha1_running_.SetParent(this);
    server_random_.SetParent(this);
    client_random_.SetParent(this);
    master_secret_.SetParent(this);
}

void Ssl3FamilyHandler::ClearError() {
    SslVersionHandler::ClearError();
    md5_template_.ClearError();
    sha1_template_.ClearError();
    md5_running_.ClearError();
    sha1_running_.ClearError();
    server_random_.ClearError();
    client_random_.ClearError();
    master_secret_.ClearError();
}

SslRecord* Ssl3FamilyHandler::CreateRecord(int read_protection_kind) const {
    if (read_protection_kind == 2 || read_protection_kind == 3) return NewOrNull<Ssl3ProtectedRecord>();
    return NewOrNull<Ssl3Record>();
}

void Ssl3FamilyHandler::SetMd5Digest(const DigestHandle& handle) {
    TakeTemplate(handle, md5_template_, md5_running_);
}

void Ssl3FamilyHandler::SetSha1Digest(const DigestHandle& handle) {
    TakeTemplate(handle, sha1_template_, sha1_running_);
}

// Both hashes take the same bytes in call order, so each handshake message has to be passed once
// and in sequence. A null pointer is ignored.
void Ssl3FamilyHandler::HashHandshake(const unsigned char* bytes, std::uint32_t length) {
    if (!bytes) return;
    (void)md5_running_.Algorithm().Update(bytes, length);
    (void)sha1_running_.Algorithm().Update(bytes, length);
}

void Ssl3FamilyHandler::SetSecret(SslSecretKind kind, const SslByteVector& vector) {
    switch (kind) {
        case SslSecretKind::kServerRandom:
            server_random_.Assign(vector.Data(), vector.Length());
            break;
        case SslSecretKind::kClientRandom:
            client_random_.Assign(vector.Data(), vector.Length());
            break;
        case SslSecretKind::kMasterSecret:
            // The old secret is overwritten with zeros before Assign replaces it with one that may
            // have another length.
            master_secret_.Fill(0);
            master_secret_.Assign(vector.Data(), vector.Length());
            break;
        default:
            // The other kinds are SSL 2.0's.
            break;
    }
}

void Ssl3FamilyHandler::GetSecret(SslSecretKind /*kind*/, SslByteVector& output) {
    // No secret kind is handed out here; the output is emptied so that a caller doesn't read old
    // contents.
    output.Resize(0);
}

void Ssl3FamilyHandler::DeriveMasterSecret(SslByteVector& output, const SslByteVector& premaster) {
    SslSecretVector16 seed;
    // The client random comes first here but second in DeriveKeys. The peer builds its seeds in
    // the same two orders, so swapping either one gives different keys on each side.
    seed.Concat(client_random_, server_random_);
    SslSecretVector16 block;
    // The secret is made in a separate block, so a failure leaves output unchanged.
    if (seed.IsRaised() || !KeyMaterial(kMasterSecretSize, premaster, "master secret", seed, block)) return;
    output.Fill(0);
    output.Assign(block.Data(), block.Length());
}

void Ssl3FamilyHandler::DeriveKeys(const SslByteVector& master_secret, SslCipherState& write, SslCipherState& read,
                                   bool exportable, std::uint16_t export_key_length) {
    const std::uint32_t mac_size = write.Mac() ? write.Mac()->GetSize() : 0;
    SslSymmetricCipher* write_cipher = write.SymmetricCipher();
    SslSymmetricCipher* read_cipher = read.SymmetricCipher();
    const std::uint32_t key_length = write_cipher ? write_cipher->GetKeyLength() : 0;
    const std::uint32_t iv_length = write_cipher ? write_cipher->GetIvLength() : 0;
    // A 20-byte MAC, 24-byte key and 8-byte IV need 2 * 52 = 104 bytes: MAC secrets at 0 and 20,
    // keys at 40 and 64, IVs at 88 and 96, the write side first in each pair. An export suite with
    // a 16-byte MAC and 5 key bytes needs 2 * 21 = 42, as its IVs aren't cut from this block.
    const std::uint32_t length =
        2 * (mac_size + (exportable ? std::uint32_t{export_key_length} : key_length + iv_length));

    SslSecretVector16 seed;
    seed.Concat(server_random_, client_random_);
    SslSecretVector16 block;
    if (seed.IsRaised() || !KeyMaterial(length, master_secret, "key expansion", seed, block)) return;

    const unsigned char* at = block.Data();
    if (mac_size > 0) {
        if (write.Mac()) (void)write.Mac()->SetKey(at, mac_size);
        if (read.Mac()) (void)read.Mac()->SetKey(at + mac_size, mac_size);
        at += 2 * mac_size;
    }
    // A suite that has a MAC but no encryption ends here, with its MAC secrets already set.
    if (key_length == 0 && iv_length == 0) return;
    if (exportable) {
        // The write direction is the client's, so the first half of the key bytes is passed as the
        // client's and the second as the server's.
        DeriveExportKeys(at, at + export_key_length, export_key_length, write_cipher, read_cipher);
        return;
    }
    if (key_length > 0) {
        if (write_cipher) (void)write_cipher->SetKey(at);
        if (read_cipher) (void)read_cipher->SetKey(at + key_length);
        at += 2 * key_length;
    }
    if (iv_length > 0) {
        if (write_cipher) (void)write_cipher->SetIv(at);
        if (read_cipher) (void)read_cipher->SetIv(at + iv_length);
    }
}

}  // namespace velka
