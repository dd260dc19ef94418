/*
 * Keeps a certificate chain as libcrypto objects, verifies it and reads names, keys and dates out
 * of it. The loaders pass through Prepare, fill records, fingerprints and the untrusted stack, and
 * end in FinishChain, which takes the first certificate as the leaf. Verify then runs libcrypto,
 * which calls back into CertificateVerifyCallback and CertificateIssuerLookup. The verify callback
 * fills the records and the top certificate that GetStatusArray, IsIssuedByTop and
 * GetTopIssuerName work from. The verification store, the digest templates and the authority
 * source are globals shared by the instances.
 */
#include "security/certificates/ssl_certificate.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <new>

#include "security/certificates/authority_source.h"
#include "security/certificates/certificate_text.h"
#include "security/certificates/host_name_check.h"
#include "security/objects/crypto_library.h"
#include "security/objects/digest_algorithm.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_public_key.h"

namespace velka {

// Declared ahead because SharedStore installs it before its definition.
int CertificateVerifyCallback(int ok, X509_STORE_CTX* context);

namespace {

// The caller owns the result and frees it with X509_free; null when the bytes cannot be decoded.
X509* DecodeCertificate(const SslByteVector& der) { return der.DecodeWith(d2i_X509, static_cast<X509**>(nullptr)); }

// Borrowed from SetDigestTemplates. While a template is null, FingerprintCertificate leaves that
// fingerprint empty.
const DigestAlgorithm* GlobalMd5Template = nullptr;
const DigestAlgorithm* GlobalSha1Template = nullptr;
// Built by the first SharedStore call and owned here until FreeCertificateStore.
X509_STORE* GlobalSharedStore = nullptr;
// Borrowed; while it is null CertificateIssuerLookup finds no issuer.
AuthoritySource* GlobalAuthoritySource = nullptr;

// The ClientCertificateType values of RFC 2246.
constexpr int kRsaSign = 1;
constexpr int kDssSign = 2;
constexpr int kRsaFixedDh = 3;
constexpr int kDssFixedDh = 4;

// The library error that an issuer search leaves when it cannot search.
constexpr int kLookupFailureReason = 65;

void RecordLookupFailure() {
    // ERR_new opens the queue entry that the next two calls fill in, so it has to come first.
    ERR_new();
    ERR_set_debug(__FILE__, __LINE__, "CertificateIssuerLookup");
    ERR_set_error(ERR_LIB_X509, kLookupFailureReason, nullptr);
}

// Finds a missing issuer among the trusted authorities: 1 with the issuer
// handed to the context, 0 when none of them issued the certificate.
int CertificateIssuerLookup(X509** issuer, X509_STORE_CTX* context, X509* certificate) {
    if (!issuer || !context || !certificate) return -1;
    *issuer = nullptr;
    SslVector16 name;
    // The authorities are searched by the encoded issuer name, which must equal their subject
    // name. A name that cannot be encoded counts as not found, with an error queued.
    if (!name.EncodeWith(i2d_X509_NAME, X509_get_issuer_name(certificate)) || name.IsRaised()) {
        RecordLookupFailure();
        return 0;
    }
    // Without a source there are no trusted authorities to search.
    if (!GlobalAuthoritySource) return 0;
    const X509_STORE_CTX_check_issued_fn check_issued = X509_STORE_CTX_get_check_issued(context);
    const bool available =
        GlobalAuthoritySource->ForEachAuthorityBySubject(name, [&](const SslByteVector& der) {
            X509* candidate = DecodeCertificate(der);
            if (!candidate) return false;
            // The name alone does not settle it, since authorities can share one; the issued check
            // also compares key identifiers where the certificates have them. The context's own
            // check goes first when it has one.
            const bool issued = check_issued ? check_issued(context, certificate, candidate) != 0
                                             : X509_check_issued(candidate, certificate) == X509_V_OK;
            if (issued) {
                *issuer = candidate;
                // The decoded candidate is not freed on this path: its reference passes to the
                // context through issuer.
                return true;
            }
            X509_free(candidate);
            return false;
        });
    // An unavailable source queues an error, which sets it apart from a search that found nobody.
    if (!available) RecordLookupFailure();
    return *issuer ? 1 : 0;
}

// Creates the store on first use and again after FreeCertificateStore. Null when memory runs out,
// and the next call then tries again. No certificates are added to it here; trusted issuers come
// from CertificateIssuerLookup.
X509_STORE* SharedStore() {
    if (GlobalSharedStore) return GlobalSharedStore;
    GlobalSharedStore = X509_STORE_new();
    if (GlobalSharedStore) {
        X509_STORE_set_verify_cb(GlobalSharedStore, CertificateVerifyCallback);
        X509_STORE_set_get_issuer(GlobalSharedStore, CertificateIssuerLookup);
    }
    return GlobalSharedStore;
}

// The libcrypto purpose of a verification; code signing is the purpose that
// the library set-up registers under the short name "codesign".
int LibraryPurpose(CertificatePurpose purpose) {
    switch (purpose) {
    case CertificatePurpose::kSslClient: return X509_PURPOSE_SSL_CLIENT;
    case CertificatePurpose::kSslServer: return X509_PURPOSE_SSL_SERVER;
    case CertificatePurpose::kCodeSigning: {
        const int index = X509_PURPOSE_get_by_sname("codesign");
        // -1 when AddCodeSigningPurpose has not registered the purpose; Verify turns that into an
        // internal error without starting the library's check.
        return index < 0 ? -1 : X509_PURPOSE_get_id(X509_PURPOSE_get0(index));
    }
    case CertificatePurpose::kAny: break;
    }
    return X509_PURPOSE_ANY;
}

}  // namespace

// The pointer is kept as it is, so the source must stay alive until another one or null is set.
void SetAuthoritySource(AuthoritySource* source) { GlobalAuthoritySource = source; }
AuthoritySource* GetAuthoritySource() { return GlobalAuthoritySource; }

CertificateRecord::~CertificateRecord() { X509_free(certificate); }

// Runs for every certificate libcrypto checks and every problem it meets:
// fills the certificate's record and decides whether verification goes on.
int CertificateVerifyCallback(int ok, X509_STORE_CTX* context) {
    // Verify stores the object in slot 0 only while it runs. Without it the library's own answer
    // stands.
    auto* chain = static_cast<SslCertificate*>(X509_STORE_CTX_get_ex_data(context, 0));
    if (!chain) return ok;
    const int depth = X509_STORE_CTX_get_error_depth(context);
    // libcrypto keeps the last error while it reports success for the
    // certificates after it: a call with ok set is about no problem of the
    // current certificate.
    const int code = ok ? X509_V_OK : X509_STORE_CTX_get_error(context);
    // What the library queued while it met the problem is judged here.
    if (code != X509_V_OK) DrainCryptoLibraryErrors();
    X509* current = X509_STORE_CTX_get_current_cert(context);
    STACK_OF(X509)* built = X509_STORE_CTX_get0_chain(context);
    // The last certificate of the built chain becomes the top: in a chain of 3 that is the one at
    // depth 2, since 2 + 1 reaches 3.
    if (current && depth + 1 >= sk_X509_num(built)) chain->SetTop(current);
    // Null when the certificate is not in the given chain and the extra records are used up, so
    // the cases below test it before setting a flag.
    CertificateRecord* record = current ? chain->RecordFor(current) : nullptr;
    if (record) chain->FillRecordTexts(*record, current);
    switch (code) {
    case X509_V_OK:
    case X509_V_ERR_CERT_UNTRUSTED:
        return ok;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_CHAIN_TOO_LONG:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        // A chain that reaches no known issuer goes on and raises no error. Its only mark is this
        // flag, which GetStatusArray reports, and the last certificate reached becomes the top.
        if (record) record->issuer_not_found = true;
        if (current) chain->SetTop(current);
        return 1;
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
    case X509_V_ERR_INVALID_CA:
        // Returning 0 ends the verification. The flag tells GetStatusArray which certificate
        // failed, while the raised error carries the reason to Verify.
        if (record) record->rejected = true;
        chain->Raise(kSslClassFatal, kSslBadCertificate);
        return 0;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_INVALID_PURPOSE:
    case X509_V_ERR_CERT_REJECTED:
        if (record) record->rejected = true;
        chain->Raise(kSslClassFatal, kSslCertificateRejected);
        return 0;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        // Both flags are set, since not yet valid is one kind of validity problem; an expired
        // certificate sets validity alone. Either way the verification goes on with an error
        // raised.
        if (record) record->validity = record->not_yet_valid = true;
        chain->Raise(kSslClassWarning, kSslCertificateNotYetValid);
        return 1;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        if (record) record->validity = true;
        chain->Raise(kSslClassFatal, kSslCertificateExpired);
        return 1;
    case X509_V_ERR_OUT_OF_MEM:
        chain->Raise(kSslClassInternal, kSslOutOfMemory);
        return 0;
    default:
        // A problem without a case of its own stops the verification.
        chain->Raise(kSslClassInternal, kSslIllegalParameter);
        return 0;
    }
}

// Call this before creating objects: the constructor passes the templates to its digest handles
// once. The pointers are kept, so the templates must outlive their use.
void SslCertificate::SetDigestTemplates(const DigestAlgorithm* md5, const DigestAlgorithm* sha1) {
    GlobalMd5Template = md5;
    GlobalSha1Template = sha1;
}

void SslCertificate::FreeCertificateStore() {
    X509_STORE_free(GlobalSharedStore);
    GlobalSharedStore = nullptr;
}

SslCertificate::SslCertificate() {
    // Parented so that a failure in these members shows on this object, which Prepare and
    // SetCertificateList then find with a single IsRaised.
    md5_fingerprints_.SetParent(this);
    sha1_fingerprints_.SetParent(this);
    md5_.SetParent(this);
    sha1_.SetParent(this);
    (void)md5_.SetAlgorithm(GlobalMd5Template);
    (void)sha1_.SetAlgorithm(GlobalSha1Template);
    context_ = X509_STORE_CTX_new();
    if (!context_ || !SharedStore()) Raise(kSslClassInternal, kSslOutOfMemory);
}

SslCertificate::~SslCertificate() { Clear(); }

// Leaves the object without a chain or a context, so Verify refuses to run until a new chain is
// loaded. The error and the fingerprint lists stay as they are.
void SslCertificate::Clear() {
    X509_free(leaf_);
    leaf_ = nullptr;
    X509_free(top_);
    top_ = nullptr;
    X509_STORE_CTX_free(context_);
    context_ = nullptr;
    // Frees the stack but not its certificates: their references belong to the records, which
    // release them below.
    sk_X509_free(untrusted_);
    untrusted_ = nullptr;
    records_.reset();
    count_ = 0;
}

// Readies the object for n certificates. On false the object has been cleared and holds an error.
// With n of 0 it succeeds without records, and FinishChain then does nothing.
bool SslCertificate::Prepare(std::uint32_t n) {
    Clear();
    context_ = X509_STORE_CTX_new();
    if (!context_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    count_ = n;
    if (n == 0) return true;
    md5_fingerprints_.SetCount(n);
    sha1_fingerprints_.SetCount(n);
    // The extra records are for certificates that verification adds to the chain, such as an
    // issuer found among the authorities; RecordFor hands them out.
    records_.reset(new (std::nothrow) CertificateRecord[n + kExtraRecords]);
    untrusted_ = sk_X509_new_null();
    // IsRaised also catches an error held from before, so clear old errors before loading another
    // chain.
    if (IsRaised() || !records_ || !untrusted_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        CheckCryptoLibraryErrors(*this);
        Clear();
        return false;
    }
    return true;
}

// Digests the bytes as they were received. The index must be below the count that Prepare gave the
// lists.
void SslCertificate::FingerprintDer(std::uint32_t index, const SslByteVector& der) {
    md5_.Algorithm().DigestVector(der, *md5_fingerprints_.At(index));
    sha1_.Algorithm().DigestVector(der, *sha1_fingerprints_.At(index));
}

// Used when the chain comes as library objects and there are no received bytes: libcrypto digests
// the certificate's encoding itself.
void SslCertificate::FingerprintCertificate(std::uint32_t index, X509* certificate) {
    const struct {
        SslVector16* vector;
        const EVP_MD* method;
        const DigestAlgorithm* model;
    } prints[] = {{md5_fingerprints_.At(index), EVP_md5(), GlobalMd5Template},
                  {sha1_fingerprints_.At(index), EVP_sha1(), GlobalSha1Template}};
    for (const auto& print : prints) {
        unsigned int size = 0;
        // Without a template the size is 0 and the digest is skipped, which leaves an empty
        // fingerprint.
        print.vector->Resize(print.model ? print.model->GetSize() : 0);
        if (print.vector->Length() == 0) continue;
        unsigned char digest[EVP_MAX_MD_SIZE];
        if (X509_digest(certificate, print.method, digest, &size) != 1) {
            // An empty vector marks the failure; otherwise it would keep the length of a digest
            // that was never made.
            print.vector->Resize(0);
            continue;
        }
        print.vector->Assign(digest, size);
    }
}

void SslCertificate::SetCertificateList(const SslVector24List& list) {
    auto& elements = const_cast<SslVector24List&>(list);
    if (!Prepare(list.Count())) return;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const SslVector24& der = *elements.At(i);
        FingerprintDer(i, der);
        // Stored in the record before the push, so the record already owns the certificate if the
        // push fails and Clear frees it once. One bad certificate drops the whole chain.
        records_[i].certificate = DecodeCertificate(der);
        if (IsRaised() || !records_[i].certificate || !sk_X509_push(untrusted_, records_[i].certificate)) {
            CheckCryptoLibraryErrors(*this);
            Clear();
            return;
        }
    }
    FinishChain();
}

void SslCertificate::SetCertificate(const SslByteVector& der) {
    SslVector24List list;
    // Wraps the one certificate in a list so that both loaders share the same path.
    list.SetSingle(der);
    if (list.IsRaised()) {
        RaiseFrom(list);
        Clear();
        return;
    }
    SetCertificateList(list);
}

void SslCertificate::SetFromLibraryChain(const STACK_OF(X509) * stack) {
    const int size = stack ? sk_X509_num(stack) : 0;
    if (!Prepare(static_cast<std::uint32_t>(size))) return;
    std::uint32_t taken = 0;
    for (int i = 0; i < size; ++i) {
        X509* certificate = sk_X509_value(stack, i);
        // Empty places are skipped and the rest move up: certificate, null, certificate fills
        // records 0 and 1, and taken ends at 2.
        if (!certificate) continue;
        FingerprintCertificate(taken, certificate);
        // The caller's stack keeps its own reference, so the record needs one more for its
        // destructor to release.
        X509_up_ref(certificate);
        records_[taken].certificate = certificate;
        if (!sk_X509_push(untrusted_, certificate)) {
            Raise(kSslClassInternal, kSslOutOfMemory);
            Clear();
            return;
        }
        ++taken;
    }
    // Only the counts shrink. The records were allocated for the full size, so the extra ones,
    // which start at count_, stay within the array.
    count_ = taken;
    md5_fingerprints_.SetCount(taken);
    sha1_fingerprints_.SetCount(taken);
    FinishChain();
}

void SslCertificate::FinishChain() {
    if (count_ == 0) return;
    // The old leaf can be freed first even when it is the same certificate, as after
    // ReplaceCertificate, because the record holds a reference of its own.
    X509_free(leaf_);
    leaf_ = records_[0].certificate;
    X509_up_ref(leaf_);
    if (!context_) context_ = X509_STORE_CTX_new();
    // The context may have been set up for an earlier leaf, and cleaning it up first releases what
    // that set-up allocated.
    X509_STORE_CTX_cleanup(context_);
    if (!context_ || !SharedStore() ||
        X509_STORE_CTX_init(context_, GlobalSharedStore, leaf_, untrusted_) != 1)
        Raise(kSslClassInternal, kSslOutOfMemory);
    CheckCryptoLibraryErrors(*this);
}

void SslCertificate::ReplaceCertificate(std::uint32_t index, const SslByteVector& der) {
    // An index out of range or an empty encoding changes nothing, and a certificate that cannot be
    // decoded leaves the old one in place.
    if (index >= count_ || der.Length() == 0) return;
    X509* replacement = DecodeCertificate(der);
    if (!replacement) {
        CheckCryptoLibraryErrors(*this);
        return;
    }
    // The old reference is kept until the end, so the pointer stays valid while top_ and leaf_ are
    // compared with it.
    X509* old = records_[index].certificate;
    records_[index].certificate = replacement;
    FingerprintDer(index, der);
    (void)sk_X509_set(untrusted_, static_cast<int>(index), replacement);
    for (X509** place : {&top_, &leaf_}) {
        if (*place != old) continue;
        // top_ and leaf_ each own a reference, so each place that held the old certificate takes
        // one to the new and drops one to the old.
        X509_up_ref(replacement);
        X509_free(*place);
        *place = replacement;
    }
    X509_free(old);
    // The verification context must not keep the replaced leaf.
    if (index == 0) FinishChain();
}

void SslCertificate::SetTop(X509* certificate) {
    if (certificate == top_) return;
    // Takes the new reference before dropping the old one, so the new certificate cannot disappear
    // in between.
    X509_up_ref(certificate);
    X509_free(top_);
    top_ = certificate;
    CheckCryptoLibraryErrors(*this);
}

// Finds the record for a certificate that the library reports, or null when no place is left. An
// extra record returned for a new certificate is still empty; FillRecordTexts claims it by storing
// the certificate.
CertificateRecord* SslCertificate::RecordFor(X509* certificate) {
    if (!records_) return nullptr;
    for (std::uint32_t i = 0; i < count_; ++i) {
        // Compared by content, since the library may report another object for the same
        // certificate.
        if (records_[i].certificate && X509_cmp(records_[i].certificate, certificate) == 0) return &records_[i];
    }
    for (std::uint32_t i = count_; i < count_ + kExtraRecords; ++i) {
        CertificateRecord& record = records_[i];
        // Extra records fill from the front, so at the first empty one the certificate cannot be
        // in a later one. With a chain of 2, the first issuer from outside takes record 2.
        if (!record.certificate || X509_cmp(record.certificate, certificate) == 0) return &record;
    }
    return nullptr;
}

void SslCertificate::FillRecordTexts(CertificateRecord& record, X509* certificate) {
    if (record.texts_done) return;
    // Set before the work, so a failed conversion is not tried again at the next callback.
    // GetStatusArray also takes this flag as the sign that verification reached the certificate.
    record.texts_done = true;
    if (!record.certificate) {
        X509_up_ref(certificate);
        record.certificate = certificate;
    }
    try {
        UniStringArray parts;
        NameToTextList(X509_get_issuer_name(certificate), parts);
        record.issuer_name.SetOrThrow(DisplayNameOf(parts));
        NameToTextList(X509_get_subject_name(certificate), parts);
        record.subject_name.SetOrThrow(DisplayNameOf(parts));
        ThrowIfFailed(TimeToText(X509_get0_notBefore(certificate), record.valid_from));
        ThrowIfFailed(TimeToText(X509_get0_notAfter(certificate), record.valid_until));
    } catch (int status) {
        RaiseFromStatus(status);
    }
}

// Builds and checks the chain from the leaf; the callback judges each problem and raises the
// errors. The alert, when given, receives the error that the object holds at the end.
bool SslCertificate::Verify(CertificatePurpose purpose, SslAlert* alert) {
    if (!leaf_ || count_ == 0 || !context_) {
        RaiseWithAlert(kSslClassInternal, kSslNoCertificate, alert);
        return false;
    }
    // A context runs one verification: a second one starts from a fresh one.
    X509_STORE_CTX_cleanup(context_);
    if (X509_STORE_CTX_init(context_, SharedStore(), leaf_, untrusted_) != 1) {
        RaiseWithAlert(kSslClassInternal, kSslOutOfMemory, alert);
        CheckCryptoLibraryErrors(*this);
        return false;
    }
    // Set after the init, which starts the context's extra data afresh; this is how the callback
    // finds the object.
    X509_STORE_CTX_set_ex_data(context_, 0, this);
    const int library_purpose = LibraryPurpose(purpose);
    // Stays 0 when the purpose is unknown or refused, so the chain then counts as not verified.
    int verified = 0;
    if (library_purpose < 0) Raise(kSslClassInternal, kSslInternalError);
    else if (X509_STORE_CTX_set_purpose(context_, library_purpose) == 1) verified = X509_verify_cert(context_);
    X509_STORE_CTX_set_ex_data(context_, 0, nullptr);
    CheckCryptoLibraryErrors(*this);
    SslErrorPair pair;
    if (GetError(&pair) && alert) alert->Set(pair.error_class, pair.code);
    // False takes both a failed verification and a raised error. An expired certificate raises an
    // error while the callback lets the check go on, so the answer can be true with the error held
    // and the alert filled.
    return !(verified <= 0 && pair.error_class != kSslClassNone);
}

bool SslCertificate::IsIssuedByTop(const SslByteVector& der, SslAlert* alert) {
    // The top certificate is found during Verify, so that has to run first.
    if (!top_) {
        RaiseWithAlert(kSslClassInternal, kSslIllegalParameter, alert);
        return false;
    }
    X509* subject = DecodeCertificate(der);
    if (!subject) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    // The top certificate itself is accepted as well as one it issued. X509_check_issued compares
    // names and key identifiers and does not verify the signature.
    const bool issued = X509_check_issued(top_, subject) == X509_V_OK || X509_cmp(top_, subject) == 0;
    X509_free(subject);
    DrainCryptoLibraryErrors();
    return issued;
}

void SslCertificate::GetTopIssuerName(SslByteVector& name) {
    // Emptied first, so the name stays empty while no top certificate is known.
    name.Resize(0);
    if (top_ && !name.EncodeWith(i2d_X509_NAME, X509_get_issuer_name(top_))) CheckCryptoLibraryErrors(*this);
}

// The pointer is borrowed from the record and lasts until Clear or a replacement at that index.
// Null for an index past the chain, so the extra records cannot be reached through it.
X509* SslCertificate::GetLibraryCertificate(std::uint32_t index) const {
    return index < count_ && records_ ? records_[index].certificate : nullptr;
}

void SslCertificate::GetSubjectText(std::uint32_t index, UniStringArray& parts) const {
    X509* certificate = GetLibraryCertificate(index);
    if (!certificate) return parts.DeleteAll();
    NameToTextList(X509_get_subject_name(certificate), parts);
    // Errors left in the library's queue would be taken for those of a later call, so the getters
    // empty it before they return.
    DrainCryptoLibraryErrors();
}

void SslCertificate::GetIssuerText(std::uint32_t index, UniStringArray& parts) const {
    X509* certificate = GetLibraryCertificate(index);
    if (!certificate) return parts.DeleteAll();
    NameToTextList(X509_get_issuer_name(certificate), parts);
    DrainCryptoLibraryErrors();
}

void SslCertificate::GetSubjectName(std::uint32_t index, SslByteVector& name) const {
    X509* certificate = GetLibraryCertificate(index);
    name.Resize(0);
    if (certificate) (void)name.EncodeWith(i2d_X509_NAME, X509_get_subject_name(certificate));
    DrainCryptoLibraryErrors();
}

void SslCertificate::GetIssuerName(std::uint32_t index, SslByteVector& name) const {
    X509* certificate = GetLibraryCertificate(index);
    name.Resize(0);
    if (certificate) (void)name.EncodeWith(i2d_X509_NAME, X509_get_issuer_name(certificate));
    DrainCryptoLibraryErrors();
}

void SslCertificate::GetSerialNumber(std::uint32_t index, SslByteVector& serial) const {
    X509* certificate = GetLibraryCertificate(index);
    serial.Resize(0);
    // Written as a complete ASN.1 INTEGER with tag and length: serial number 5 gives the bytes 02
    // 01 05.
    if (certificate) (void)serial.EncodeWith(i2d_ASN1_INTEGER, X509_get0_serialNumber(certificate));
    DrainCryptoLibraryErrors();
}

void SslCertificate::GetPublicKeyHash(std::uint32_t index, SslByteVector& hash) const {
    hash.Resize(0);
    X509* certificate = GetLibraryCertificate(index);
    // Only the key bits are hashed, without the algorithm identifier around them, which is the
    // usual way to form a SHA-1 key identifier.
    const ASN1_BIT_STRING* bits = certificate ? X509_get0_pubkey_bitstr(certificate) : nullptr;
    if (!bits) return;
    DigestHandle digest;
    if (!digest.SetAlgorithmNew(GlobalSha1Template)) return;
    digest.Algorithm().DigestBytes(ASN1_STRING_get0_data(bits), static_cast<std::size_t>(ASN1_STRING_length(bits)),
                                   hash);
    DrainCryptoLibraryErrors();
}

// The caller owns the result, as GetKeyBits shows by putting it in a unique_ptr.
SslPublicKey* SslCertificate::GetPublicKey(std::uint32_t index) const {
    if (index >= count_) return nullptr;
    return PublicKeyFromCertificate(index == 0 ? leaf_ : records_[index].certificate);
}

std::uint32_t SslCertificate::GetKeyBits(std::uint32_t index) const {
    std::unique_ptr<SslPublicKey> key(GetPublicKey(index));
    return key ? key->GetBits() : 0;
}

bool SslCertificate::IsSelfIssued(std::uint32_t index) const {
    X509* certificate = GetLibraryCertificate(index);
    // Asks whether the certificate could have issued itself, going by names and key identifiers
    // and not by the signature.
    const bool self = certificate && X509_check_issued(certificate, certificate) == X509_V_OK;
    DrainCryptoLibraryErrors();
    return self;
}

int SslCertificate::GetClientCertificateType(std::uint32_t index) const {
    X509* certificate = GetLibraryCertificate(index);
    if (!certificate) return kClientCertificateNone;
    const X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
    ASN1_OBJECT* algorithm = nullptr;
    if (!key || X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, key) != 1) {
        DrainCryptoLibraryErrors();
        return kClientCertificateNone;
    }
    switch (OBJ_obj2nid(algorithm)) {
    case NID_rsaEncryption:
    case NID_rsa: return kRsaSign;
    case NID_dsa: return kDssSign;
    // The fixed Diffie-Hellman types depend on how the certificate was signed, not on its key
    // alone: signed with SHA-1 and RSA it gives 3, with SHA-1 and DSA 4, and with another
    // algorithm none.
    case NID_dhKeyAgreement:
        switch (X509_get_signature_nid(certificate)) {
        case NID_md2WithRSAEncryption:
        case NID_md5WithRSAEncryption:
        case NID_shaWithRSAEncryption:
        case NID_sha1WithRSAEncryption: return kRsaFixedDh;
        case NID_dsaWithSHA:
        case NID_dsaWithSHA1: return kDssFixedDh;
        default: return kClientCertificateNone;
        }
    default: return kClientCertificateNone;
    }
}

CertificateValidity SslCertificate::GetValidityState(std::uint32_t index) const {
    X509* certificate = GetLibraryCertificate(index);
    // An index without a certificate has no validity problem to report.
    if (!certificate) return CertificateValidity::kValid;
    CertificateValidity state = CertificateValidity::kValid;
    // A positive result means that the time is still ahead, a negative one that it has passed.
    if (X509_cmp_current_time(X509_get0_notBefore(certificate)) > 0) state = CertificateValidity::kNotYetValid;
    else if (X509_cmp_current_time(X509_get0_notAfter(certificate)) < 0) state = CertificateValidity::kExpired;
    DrainCryptoLibraryErrors();
    return state;
}

std::unique_ptr<CertificateStatusEntry[]> SslCertificate::GetStatusArray(std::uint32_t& entry_count) const {
    entry_count = 0;
    // What SetOrThrow throws below is not caught here, unlike in FillRecordTexts, so callers must
    // be ready for it; the unique_ptr then frees the entries.
    std::unique_ptr<CertificateStatusEntry[]> entries(new CertificateStatusEntry[count_ + kExtraRecords]);
    for (std::uint32_t i = 0; i < count_ + kExtraRecords; ++i) {
        CertificateStatusEntry& entry = entries[i];
        entry.flags = 0;
        if (!records_ || !records_[i].texts_done) continue;
        const CertificateRecord& record = records_[i];
        if (record.rejected) entry.flags |= kCertificateRejected;
        if (record.issuer_not_found) entry.flags |= kCertificateIssuerNotFound;
        if (i < count_) {
            // The chain's own certificates are compared with the clock at the time of this call.
            // The extra ones lie outside GetValidityState's range, so the flags recorded during
            // verification are used for them.
            const CertificateValidity validity = GetValidityState(i);
            if (validity == CertificateValidity::kNotYetValid)
                entry.flags |= kCertificateValidityProblem | kCertificateNotYetValid;
            else if (validity == CertificateValidity::kExpired) entry.flags |= kCertificateValidityProblem;
        } else {
            if (record.validity) entry.flags |= kCertificateValidityProblem;
            if (record.not_yet_valid) entry.flags |= kCertificateNotYetValid;
        }
        entry.issuer_name.SetOrThrow(record.issuer_name);
        entry.subject_name.SetOrThrow(record.subject_name);
        entry.valid_until.SetOrThrow(record.valid_until);
        entry.valid_from.SetOrThrow(record.valid_from);
        // Counts up to the last record reached. If records 0 and 2 were reached but not 1, the
        // count is 3 and entry 1 has no flags.
        entry_count = i + 1;
    }
    return entries;
}

// Judges the leaf only. Either extension is enough to allow the use, and a certificate with
// neither allows any. For a use other than 1 the answer is therefore true only when both are
// absent.
bool SslCertificate::AllowsUse(int use) const {
    X509* certificate = GetLibraryCertificate(0);
    if (!certificate) return false;
    bool present = false;
    bool allowed = false;
    auto* usage = static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(certificate, NID_key_usage, nullptr, nullptr));
    if (usage) {
        present = true;
        // The first bit of the key usage, 0x80 in the first byte, is the digital signature: a
        // first byte of 0xA0 passes, 0x20 does not.
        if (use == 1 && ASN1_STRING_length(usage) > 0 && (ASN1_STRING_get0_data(usage)[0] & 0x80)) allowed = true;
        ASN1_BIT_STRING_free(usage);
    }
    auto* extended =
        static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(certificate, NID_ext_key_usage, nullptr, nullptr));
    if (extended) {
        present = true;
        for (int i = 0; i < sk_ASN1_OBJECT_num(extended); ++i) {
            if (use == 1 && OBJ_obj2nid(sk_ASN1_OBJECT_value(extended, i)) == NID_client_auth) allowed = true;
        }
        EXTENDED_KEY_USAGE_free(extended);
    }
    DrainCryptoLibraryErrors();
    return allowed || !present;
}

void SslCertificate::GetHostNames(std::uint32_t index, HostNameCheck& check) const {
    check.Clear();
    X509* certificate = GetLibraryCertificate(index);
    if (!certificate) return;
    auto* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    // The test of names in the condition covers a certificate without the extension.
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_DNS) {
            check.AddName(check.dns_names, ASN1_STRING_get0_data(name->d.dNSName),
                          static_cast<std::uint32_t>(ASN1_STRING_length(name->d.dNSName)));
        } else if (name->type == GEN_IPADD) {
            // Addresses arrive as raw bytes, 4 for IPv4 and 16 for IPv6, and not as text.
            check.AddName(check.address_names, ASN1_STRING_get0_data(name->d.iPAddress),
                          static_cast<std::uint32_t>(ASN1_STRING_length(name->d.iPAddress)));
        }
    }
    GENERAL_NAMES_free(names);
    auto* server = static_cast<ASN1_IA5STRING*>(X509_get_ext_d2i(certificate, NID_netscape_ssl_server_name,
                                                                  nullptr, nullptr));
    if (server) {
        check.SetSingleName(ASN1_STRING_get0_data(server), static_cast<std::uint32_t>(ASN1_STRING_length(server)));
        ASN1_IA5STRING_free(server);
    }
    const X509_NAME* subject = X509_get_subject_name(certificate);
    // Starting from -1 searches from the first entry, so only the first common name is taken, even
    // if the subject has several.
    const int position = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (position >= 0) {
        const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, position));
        check.AddName(check.common_names, ASN1_STRING_get0_data(value),
                      static_cast<std::uint32_t>(ASN1_STRING_length(value)));
    }
    DrainCryptoLibraryErrors();
}

SslCertificate* SslCertificate::CreateNew() const { return NewOrNull<SslCertificate>(); }

// The copy shares the certificates by reference and makes its own fingerprints, records and
// context. Verification results, the top certificate and errors are not carried over. Null when
// the object cannot be created; a failed load shows as an error on the copy.
SslCertificate* SslCertificate::Clone() const {
    SslCertificate* copy = CreateNew();
    if (copy) copy->SetFromLibraryChain(untrusted_);
    return copy;
}

}  // namespace velka
