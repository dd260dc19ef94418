#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_link.h"
#include "core/text/uni_string.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

// Key types of stored certificates and keys; 0 marks an unusable entry.
enum class StoredKeyType : std::uint16_t { kUnusable = 0, kRsa = 1, kDsa = 2, kDh = 3 };

// Change marks of an entry of a working copy.
enum class EntryChange : std::uint32_t { kUnchanged = 0, kChanged = 1, kNew = 2, kDeleted = 3 };

// One personal certificate (with its encrypted private key) or one
// certificate authority of the security store.
class CertificateListEntry : public ListLink {
public:
    CertificateListEntry() = default;
    // Deleting an entry unlinks it.
    ~CertificateListEntry() override { Unlink(); }
    // A copy of every stored field; unchanged, without a certificate object.
    [[nodiscard]] static CertificateListEntry* CopyOf(const CertificateListEntry& other);

    // The certificate object made from the encoding on first need (null
    // when the encoding does not decode).
    [[nodiscard]] SslCertificate* Certificate();

    UniString name;
    SslVector16 subject_name;
    StoredKeyType key_type = StoredKeyType::kUnusable;
    SslVector24 certificate;
    // Personal entries.
    SslVector16 key_check;
    SslSecretVector16 encrypted_key;
    SslVector16 key_identifier;
    // Authority entries.
    bool user_flag_1 = false;
    bool user_flag_2 = false;
    bool built_in = false;
    EntryChange change = EntryChange::kUnchanged;

private:
    std::unique_ptr<SslCertificate> certificate_object_;
};

}  // namespace velka
