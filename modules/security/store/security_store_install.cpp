/*
 * Installs a list of certificates, ordered from the user or lowest certificate up to the top one,
 * into the loaded personal and authority lists. InstallCertificates drives the work: it verifies
 * the chain, looks for the top certificate's issuer among the stored authorities, attaches a user
 * certificate to its private key and then stores the remaining certificates as authorities.
 * Outcomes are gathered as flag bits, and some of them are reported while storing still goes
 * ahead. The X509 pointers are borrowed from the certificate objects that hold them, so an entry
 * must not be replaced while its pointer is in use.
 */
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <new>

#include "core/heap_object.h"
#include "security/certificates/certificate_details.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_error_codes.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

// A chain of stored authorities is not followed further than this.
constexpr int kLongestStoredChain = 32;

// What a check of a stored authority against the certificate below found.
enum class IssuerCheck : int { kIssued = 0, kExpired = 1, kNotIssued = 2 };

// Whether the authority issued the certificate (names and signature), and
// whether it is still valid.
IssuerCheck CheckIssuer(X509* authority, X509* certificate) {
    IssuerCheck result = IssuerCheck::kNotIssued;
    EVP_PKEY* key = authority ? X509_get0_pubkey(authority) : nullptr;
    // The names are compared before the costlier signature check. X509_verify can also answer a
    // negative value on error, so only exactly 1 counts as a match.
    if (key && X509_check_issued(authority, certificate) == X509_V_OK && X509_verify(certificate, key) == 1) {
        result = X509_cmp_current_time(X509_get0_notAfter(authority)) < 0 ? IssuerCheck::kExpired
                                                                           : IssuerCheck::kIssued;
    }
    // OpenSSL keeps errors in a queue per thread; a mismatch is an ordinary answer here and must
    // not surface in a later, unrelated call.
    DrainCryptoLibraryErrors();
    return result;
}

bool IsSelfSigned(X509* certificate) {
    // With 0 as second argument OpenSSL does not verify the signature. An error gives a negative
    // answer and counts as not self-signed.
    const bool self = X509_self_signed(certificate, 0) == 1;
    DrainCryptoLibraryErrors();
    return self;
}

// The details of a DER certificate (nothing when it does not decode).
void Describe(const SslByteVector& der, CertificateDetails& details) {
    SslCertificate certificate;
    certificate.SetCertificate(der);
    if (certificate.GetCount() > 0) (void)certificate.FillDetails(0, details);
}

void Describe(X509* certificate, CertificateDetails& details) {
    SslVector24 der;
    if (der.EncodeWith(i2d_X509, certificate)) Describe(der, details);
    DrainCryptoLibraryErrors();
}

StoredKeyType KeyTypeOf(X509* certificate) {
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    DrainCryptoLibraryErrors();
    // A certificate whose key cannot be read, or is of another kind such as elliptic curve,
    // becomes kUnusable, the type ReadEntry drops when a file is loaded.
    switch (key ? EVP_PKEY_get_base_id(key) : EVP_PKEY_NONE) {
        case EVP_PKEY_RSA: return StoredKeyType::kRsa;
        case EVP_PKEY_DSA: return StoredKeyType::kDsa;
        case EVP_PKEY_DH: return StoredKeyType::kDh;
        default: return StoredKeyType::kUnusable;
    }
}

// Fills the certificate fields of an entry from the chain's certificate at
// the index; false when its name cannot be composed.
bool FillEntry(CertificateListEntry& entry, SslCertificate& chain, std::uint32_t index, const SslByteVector& der) {
    entry.certificate.CopyFrom(der);
    entry.key_type = KeyTypeOf(chain.GetLibraryCertificate(index));
    chain.GetSubjectName(index, entry.subject_name);
    UniStringArray fields;
    try {
        // GetSubjectText reports failure by throwing an int, which is turned into the plain false
        // that the callers expect.
        chain.GetSubjectText(index, fields);
    } catch (int) {
        return false;
    }
    // The copies above return nothing that is checked there; a failed one shows as a raised error
    // on its vector and is caught here.
    return ComposeDisplayName(fields, entry.name) >= 0 && !entry.certificate.IsRaised() &&
           !entry.subject_name.IsRaised();
}

}  // namespace

// Finds the stored authority that signed the certificate, using the encoded issuer name as the
// search key. An expired issuer is returned too, and the caller must check for that. Null has two
// meanings: with failed false no authority has that name, with failed true the name could not be
// encoded or no authority of that name fits.
CertificateListEntry* SecurityStore::FindIssuingAuthority(X509* certificate, bool& failed) {
    failed = false;
    SslVector16 issuer;
    if (!issuer.EncodeWith(i2d_X509_NAME, X509_get_issuer_name(certificate))) {
        DrainCryptoLibraryErrors();
        failed = true;
        return nullptr;
    }
    CertificateListEntry* first = FindAuthorityBySubject(issuer, nullptr);
    // Several authorities may share one subject, for instance after a key change, so the search
    // goes on behind each entry that did not sign the certificate.
    for (CertificateListEntry* entry = first; entry; entry = FindAuthorityBySubject(issuer, entry)) {
        SslCertificate* stored = entry->Certificate();
        X509* authority = stored ? stored->GetLibraryCertificate(0) : nullptr;
        if (authority && CheckIssuer(authority, certificate) != IssuerCheck::kNotIssued) return entry;
    }
    failed = first != nullptr;
    return nullptr;
}

// Follows the issuers upwards through the store until a self-signed certificate, and answers 0 if
// nothing is wrong. With top issued by A and A by a stored root, step 0 moves to A, step 1 to the
// root, and step 2 ends the walk. The step limit also ends a loop of authorities that issued each
// other. Details are filled only for an open chain (the last stored certificate) or an expired
// issuer (that issuer).
std::uint32_t SecurityStore::CheckStoredIssuers(X509* top, CertificateDetails& details) {
    X509* current = top;
    for (int step = 0; step < kLongestStoredChain && !IsSelfSigned(current); ++step) {
        bool failed = false;
        CertificateListEntry* entry = FindIssuingAuthority(current, failed);
        if (failed) return kInstallFailed;
        if (!entry) {
            // The certificate given is judged by the caller; a stored one
            // whose issuer is unknown ends the walk here.
            if (current == top) return 0;
            Describe(current, details);
            return kInstallStoredChainOpen;
        }
        // Certificate() needs no null check, because FindIssuingAuthority returns only entries
        // whose certificate object it has just used.
        X509* authority = entry->Certificate()->GetLibraryCertificate(0);
        if (CheckIssuer(authority, current) == IssuerCheck::kExpired) {
            Describe(entry->certificate, details);
            return kInstallIssuerExpired;
        }
        current = authority;
    }
    return 0;
}

// Attaches the first certificate of the list to the personal entry holding its private key, found
// by the hash of the public key. With store false only the presence of the key is checked and
// nothing is changed.
std::uint32_t SecurityStore::StoreUserCertificate(SslCertificate& chain, const SslVector24List& list, bool store) {
    auto& elements = const_cast<SslVector24List&>(list);
    SslVector16 identifier;
    chain.GetPublicKeyHash(0, identifier);
    CertificateListEntry* entry = identifier.Length() > 0 ? FindPersonalByKeyId(identifier) : nullptr;
    if (!entry) return kInstallNoPrivateKey;
    const SslVector24& first = *elements.At(0);
    if (!store) return 0;
    // A key keeps the certificate it has: installing the same one again succeeds without a change,
    // a different one is refused.
    if (entry->certificate.Length() > 0) {
        return SslByteVector::Equals(entry->certificate, first) ? 0 : kInstallKeyHasOtherCertificate;
    }
    if (!FillEntry(*entry, chain, 0, first)) return kInstallFailed;
    // An entry that is still new keeps that mark, as kChanged would hide that it was added since
    // the change tracking began.
    if (deferred_ && entry->change != EntryChange::kNew) entry->change = EntryChange::kChanged;
    return 0;
}

// Adds or updates the authorities of the list. Those stored before a failure remain, and the flags
// gathered so far are returned along with kInstallFailed.
std::uint32_t SecurityStore::StoreAuthorities(CertificateImportKind kind, SslCertificate& chain,
                                              const SslVector24List& list, bool flag_1, bool flag_2) {
    auto& elements = const_cast<SslVector24List&>(list);
    std::uint32_t flags = 0;
    const std::uint32_t count = list.Count();
    // For a user import, element 0 is the user's own certificate, already handled by
    // StoreUserCertificate; a list of one then stores no authority.
    for (std::uint32_t i = kind == CertificateImportKind::kUser ? 1 : 0; i < count; ++i) {
        const SslVector24& der = *elements.At(i);
        SslVector16 subject;
        chain.GetSubjectName(i, subject);
        CertificateListEntry* found = FindAuthorityBySubject(subject, nullptr);
        // In an authority import only element 0 may replace a stored authority. Higher ones that
        // are already stored stay as they are, flags included, and a differing encoding is merely
        // reported.
        if (kind == CertificateImportKind::kAuthority && i > 0 && found) {
            if (!SslByteVector::Equals(found->certificate, der)) flags |= kInstallKeptStoredAuthority;
            continue;
        }
        std::unique_ptr<CertificateListEntry> fresh;
        CertificateListEntry* entry = found;
        if (!entry) {
            fresh.reset(NewOrNull<CertificateListEntry>());
            if (!fresh) return flags | kInstallFailed;
            entry = fresh.get();
        }
        const bool last = i + 1 == count;
        // The caller's flags apply to the last certificate only. In a user import of three,
        // element 1 gets true and false, and element 2 gets flag_1 and flag_2.
        entry->user_flag_1 = last ? flag_1 : true;
        entry->user_flag_2 = last ? flag_2 : false;
        // A stored certificate object would no longer fit the encoding.
        if (found && !SslByteVector::Equals(found->certificate, der)) {
            std::unique_ptr<CertificateListEntry> copy(CertificateListEntry::CopyOf(*found));
            if (!copy) return flags | kInstallFailed;
            copy->change = found->change;
            // The copy goes in before the old entry is deleted, so it takes the same place in the
            // list. Pointers to the old entry are invalid from here on.
            copy->InsertBefore(found);
            delete found;
            entry = found = copy.release();
        }
        if (!FillEntry(*entry, chain, i, der)) return flags | kInstallFailed;
        if (fresh) {
            AddEntry(false, fresh.release());
        } else if (deferred_ && entry->change != EntryChange::kNew) {
            entry->change = EntryChange::kChanged;
        }
    }
    return flags;
}

std::uint32_t SecurityStore::InstallCertificates(CertificateImportKind kind, const SslVector24List& list,
                                                 bool flag_1, bool flag_2, int options, CertificateDetails& details) {
    if (!certificates_supported_) return kInstallUnsupported;
    if (list.Count() == 0) return kInstallNoCertificates;
    if (Load(kLoadPersonal | kLoadAuthorities) < 0 || !personal_loaded_ || !authorities_loaded_)
        return kInstallFailed;
    SslCertificate chain;
    chain.SetCertificateList(list);
    // A smaller count means that some element did not decode; the indexes of chain and list would
    // then no longer match.
    if (chain.GetCount() != list.Count()) return kInstallFailed;
    // What the store decides is known before the chain is verified for it.
    if (kind == CertificateImportKind::kDecidedByStore) {
        SslVector16 identifier;
        chain.GetPublicKeyHash(0, identifier);
        // A certificate whose public key belongs to a stored private key is the user's own;
        // anything else is treated as an authority.
        kind = identifier.Length() > 0 && FindPersonalByKeyId(identifier) ? CertificateImportKind::kUser
                                                                            : CertificateImportKind::kAuthority;
    }
    const bool verified = chain.Verify(kind == CertificateImportKind::kAuthority ? CertificatePurpose::kAny
                                                                                 : CertificatePurpose::kSslClient,
                                       nullptr);
    SslErrorPair pair;
    (void)chain.GetError(&pair);
    // An expired certificate leaves its pair raised even where the library
    // went on.
    if (pair.error_class == kSslClassFatal && pair.code == kSslCertificateExpired) return kInstallExpired;
    if (!verified) return pair.code == kSslV2NoCertificate ? kInstallNoCertificates : kInstallFailed;
    std::uint32_t flags = 0;
    X509* top = chain.GetLibraryCertificate(list.Count() - 1);
    // A self-signed top certificate has no issuer to look for, so the store is searched only for a
    // chain that ends earlier.
    if (!IsSelfSigned(top)) {
        bool failed = false;
        const CertificateListEntry* issuer = FindIssuingAuthority(top, failed);
        if (failed) flags |= kInstallFailed;
        else if (issuer) flags |= CheckStoredIssuers(top, details);
        else if (!(options & kInstallAllowUnknownIssuer)) {
            flags |= kind == CertificateImportKind::kUser ? kInstallUserIssuerUnknown : kInstallAuthorityIssuerUnknown;
            Describe(top, details);
        }
    }
    if (kind == CertificateImportKind::kUser) {
        // A certificate without its key is answered alone.
        const std::uint32_t stored = StoreUserCertificate(chain, list, (flags & kInstallFailed) == 0);
        if (stored == kInstallNoPrivateKey) return stored;
        flags |= stored;
    }
    // Only these two outcomes stop the import. An unknown or expired issuer is returned as a flag
    // while the authorities are still stored.
    if (flags & (kInstallFailed | kInstallKeyHasOtherCertificate)) return flags;
    return flags | StoreAuthorities(kind, chain, list, flag_1, flag_2);
}

}  // namespace velka
