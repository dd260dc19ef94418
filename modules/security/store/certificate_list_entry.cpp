/*
 * Copies entries of the security store and decodes their certificates on demand. New objects are
 * held by a unique_ptr until complete, so a failed step frees them and answers null.
 */
#include "security/store/certificate_list_entry.h"

#include "core/heap_object.h"

namespace velka {

CertificateListEntry* CertificateListEntry::CopyOf(const CertificateListEntry& other) {
    std::unique_ptr<CertificateListEntry> copy(NewOrNull<CertificateListEntry>());
    if (!copy || copy->name.Set(other.name) < 0) return nullptr;
    copy->subject_name.CopyFrom(other.subject_name);
    copy->key_type = other.key_type;
    copy->certificate.CopyFrom(other.certificate);
    copy->key_check.CopyFrom(other.key_check);
    copy->encrypted_key.CopyFrom(other.encrypted_key);
    copy->key_identifier.CopyFrom(other.key_identifier);
    copy->user_flag_1 = other.user_flag_1;
    copy->user_flag_2 = other.user_flag_2;
    copy->built_in = other.built_in;
    // CopyFrom failures show only as a raised vector, so all five are checked here; a vector field
    // added to the entry must be copied above and listed here.
    const SslByteVector* const vectors[] = {&copy->subject_name, &copy->certificate, &copy->key_check,
                                            &copy->encrypted_key, &copy->key_identifier};
    for (const SslByteVector* vector : vectors) {
        if (vector->IsRaised()) return nullptr;
    }
    return copy.release();
}

// The entry owns the object and keeps it, so later changes to the encoding do not reach it. A
// failure is not remembered, and the next call tries again.
SslCertificate* CertificateListEntry::Certificate() {
    if (certificate_object_) return certificate_object_.get();
    if (certificate.Length() == 0) return nullptr;
    std::unique_ptr<SslCertificate> object(NewOrNull<SslCertificate>());
    if (!object) return nullptr;
    object->SetCertificate(certificate);
    if (object->GetCount() == 0) return nullptr;
    certificate_object_ = std::move(object);
    return certificate_object_.get();
}

}  // namespace velka
