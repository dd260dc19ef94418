/*
 * Brings the authorities of a security store up to date from a fixed table. The installation walks
 * the table once, passes over rows by version or for want of a certificate, and looks up each
 * remaining one in the store by subject name. Depending on what is found there, it marks the
 * stored entry as built in, replaces it, leaves it alone or adds a new one. A row that does not
 * qualify is skipped, while an entry that cannot be made ends the walk, with the work of the
 * earlier rows kept.
 */
#include "security/store/built_in_authorities.h"

#include <memory>

#include "core/heap_object.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/ssl_alert.h"
#include "security/store/built_in_authority_data.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

constexpr std::uint32_t kV301 = 0x03010001;
constexpr std::uint32_t kV304 = 0x03010004;
constexpr std::uint32_t kV503 = 0x05000003;
// Needs its own test in the installation: as a number it is above kV301 and kV304, so a plain
// comparison would skip those rows.
constexpr std::uint32_t kAllRowsVersion = 0x05000000;

// The single flags argument sets both user flags; the certificate pointer and size start empty.
constexpr BuiltInAuthority Row(std::uint32_t version, const char* name = nullptr, bool flags = false,
                               bool replace = false, bool reset = false) {
    return {nullptr, 0, flags, flags, replace, reset, name, version};
}

// Fills in only the pointer. The sizes are defined elsewhere and are not constants here, so
// der_size stays 0 and DerSize must be asked instead.
constexpr BuiltInAuthority Shipped(BuiltInAuthority row, const unsigned char* der) {
    row.der = der;
    return row;
}

// Only three of the authorities are still published by Debian's
// ca-certificates package (rows 28, 39 and 54); the other rows keep their
// place, flags and versions, on which the completion of older authority
// files depends, and are filled when their certificates are supplied.
const BuiltInAuthority kTable[kBuiltInAuthorityRows] = {
    Row(kV301, nullptr, true), Row(kV301, nullptr, true), Row(kV301, nullptr, true), Row(kV301), Row(kV301),
    Row(kV301, "TC TrustCenter, Germany, Class 0 CA", true), Row(kV301, "TC TrustCenter, Germany, Class 1 CA", true),
    Row(0x05050006, "TC TrustCenter, Germany, Class 2 CA", false, true, true),
    Row(kV301, "TC TrustCenter, Germany, Class 3 CA"), Row(kV301, "TC TrustCenter, Germany, Class 4 CA"),
    Row(kV304), Row(kV304), Row(kV304), Row(kV304), Row(kV304),
    Row(kV503), Row(kV503), Row(kV503), Row(kV503, nullptr, false, true), Row(kV503), Row(kV503), Row(kV503),
    Row(kV503), Row(kV503), Row(kV503), Row(kV503), Row(kV503), Row(kV503, nullptr, false, true),
    Shipped(Row(0x05050001, "Entrust 2048 Secure Server Certification Authority"), kEntrust2048Der),
    Row(0x05050001, "Entrust Secure Server Certification Authority"),
    Row(0x05050001, "Entrust Global Secure Server Certification Authority "),
    Row(0x05050001, "Entrust Client Certification Authority"),
    Row(0x05050001, "Entrust Global Client Certification Authority "),
    Row(0x05050004, "Certum CA Level I", false, true), Row(0x05050004, "Certum CA Level II", false, true),
    Row(0x05050004, "Certum CA Level III", false, true), Row(0x05050004, "Certum CA Level IV", false, true),
    Row(0x05050004, "Certum CA"),
    Row(0x05050009, "CREN Higher Education Root", false, true, true),
    Shipped(Row(0x05050006, "GlobalSign Root"), kGlobalSignRootDer),
    Row(0x05050007, "Equifax Secure Certificate Authority"), Row(0x05050007, "Equifax Secure eBusiness CA-1"),
    Row(0x05050007, "Equifax Secure eBusiness CA-2"), Row(0x05050007, "Equifax Secure Global eBusiness CA-1"),
    Row(0x05050007, "GeoTrust Global CA"), Row(0x05050007, "UTN-USERFirst-Network Applications"),
    Row(0x05050008, "Actalis Root CA"),
    Row(0x0505000A, "Valicert Class 2 CA"), Row(0x0505000A, "Starfield Issuing CA"),
    Row(0x0505000B, "Deutsche Telekom Root CA 1"), Row(0x0505000B, "Deutsche Telekom Root CA 2"),
    Row(0x0505000C, "Sonera Class 1 CA", true), Row(0x0505000C, "Sonera Class 2 CA"),
    Row(0x0505000D, "ValiCert Class 1 Policy Validation Authority"),
    Shipped(Row(0x0505000D, "Security Communication Root CA 1"), kSecurityCommunicationRootDer),
};

// Matches by the address of the array, not by its content. A newly shipped certificate needs a
// line here, or its size is taken as 0.
unsigned DerSize(const unsigned char* der) {
    if (der == kEntrust2048Der) return kEntrust2048DerSize;
    if (der == kGlobalSignRootDer) return kGlobalSignRootDerSize;
    if (der == kSecurityCommunicationRootDer) return kSecurityCommunicationRootDerSize;
    return 0;
}

// The error is cleared after the check because the callers go on using the same object, which for
// a stored entry is the one it keeps.
bool VerifiesAlone(SslCertificate& certificate) {
    SslAlert alert;
    const bool verified = certificate.Verify(CertificatePurpose::kAny, &alert);
    certificate.ClearError();
    return verified;
}

// A new authority entry of the row; null when it cannot be made.
CertificateListEntry* MakeEntry(const BuiltInAuthority& row, const SslVector24& der, SslCertificate& certificate,
                                bool flag_1, bool flag_2) {
    // Owned here until release(), so each early return below frees the unfinished entry.
    std::unique_ptr<CertificateListEntry> entry(NewOrNull<CertificateListEntry>());
    if (!entry) return nullptr;
    entry->certificate.CopyFrom(der);
    certificate.GetSubjectName(0, entry->subject_name);
    // Certificate type 1 is stored as RSA; an authority of another type is still added, but as
    // unusable.
    entry->key_type = certificate.GetClientCertificateType(0) == 1 ? StoredKeyType::kRsa : StoredKeyType::kUnusable;
    entry->user_flag_1 = flag_1;
    entry->user_flag_2 = flag_2;
    entry->built_in = true;
    if (row.name) {
        if (entry->name.SetLatin1(row.name) < 0) return nullptr;
    } else {
        UniStringArray fields;
        try {
            certificate.GetSubjectText(0, fields);
        } catch (int) {
            return nullptr;
        }
        if (ComposeDisplayName(fields, entry->name) < 0) return nullptr;
    }
    // The vector copies above do not answer failure themselves; it is looked up here, once for
    // both.
    if (entry->certificate.IsRaised() || entry->subject_name.IsRaised()) return nullptr;
    return entry.release();
}

}  // namespace

const BuiltInAuthority& GetBuiltInAuthority(int row) {
    // Stands in for a row number out of range: no certificate, no name and version 0.
    static const BuiltInAuthority kNone = Row(0);
    return row >= 0 && row < kBuiltInAuthorityRows ? kTable[row] : kNone;
}

bool InstallBuiltInAuthorities(SecurityStore& store, std::uint32_t version) {
    for (const BuiltInAuthority& row : kTable) {
        // Example: for version 0x05050006 the Entrust 2048 row (0x05050001) and the GlobalSign row
        // (0x05050006) are skipped, and the Security Communication row (0x0505000D) goes on.
        if (version != 0 && version != kAllRowsVersion && version >= row.version) continue;
        if (!row.der) continue;
        SslVector24 der;
        der.Assign(row.der, DerSize(row.der));
        SslCertificate certificate;
        certificate.SetCertificate(der);
        if (certificate.GetCount() == 0) continue;
        SslVector16 subject;
        certificate.GetSubjectName(0, subject);
        CertificateListEntry* stored = store.FindAuthorityBySubject(subject, nullptr);
        bool flag_1 = row.user_flag_1;
        bool flag_2 = row.user_flag_2;
        if (stored) {
            // The same certificate is already stored, so the built-in mark is enough and the
            // user's flags stay. Only a row with both replace and reset_flags goes on, since its
            // flags have to be put back to the table's values.
            if (SslByteVector::Equals(stored->certificate, der) && !(row.replace && row.reset_flags)) {
                stored->built_in = true;
                continue;
            }
            // A different certificate under the same subject stays as it is unless the row may
            // replace it.
            if (!row.replace) continue;
            SslCertificate* old = stored->Certificate();
            // Both sides must verify on their own; a stored certificate that does not decode or
            // verify is left in place.
            if (!old || !VerifiesAlone(*old) || !VerifiesAlone(certificate)) continue;
            SslAlert alert;
            // When both certificates are self-issued, the new one must also pass as issued by the
            // stored one. If either is not self-issued, that test is not made.
            const bool replace = !old->IsSelfIssued(0) || !certificate.IsSelfIssued(0) ||
                                 certificate.IsIssuedByTop(stored->certificate, &alert);
            if (!replace) continue;
            // The flags are read before the delete below, which also destroys the object that old
            // points to.
            if (!row.reset_flags) {
                flag_1 = stored->user_flag_1;
                flag_2 = stored->user_flag_2;
            }
            delete stored;
        } else if (!VerifiesAlone(certificate)) {
            // A new authority that does not verify is passed over and does not count as a failure.
            continue;
        }
        CertificateListEntry* entry = MakeEntry(row, der, certificate, flag_1, flag_2);
        if (!entry) return false;
        store.AddEntry(false, entry);
    }
    return true;
}

}  // namespace velka
