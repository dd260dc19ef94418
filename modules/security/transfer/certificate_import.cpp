/*
 * Turns certificate content, from a loaded document or from memory, into entries of a security
 * store once the user has agreed. Content is first reduced to DER, then tried as a PKCS #12 file;
 * unless that installs something or the user refuses, the same DER is tried as a single
 * certificate or a container. Certificates from either route go through
 * InstallCertificatesWithMessages, which turns the store's result flags into dialogs and boxes.
 * Without a store from the caller, the work is done on a working copy that is committed only after
 * success. A static port object offers the document entry point through GlobalCertificateImport
 * while it is registered.
 */
#include "security/transfer/certificate_import.h"

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <new>
#include <string>

#include "core/heap_object.h"
#include "documents/holder/certificate_import_port.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/host/message_box.h"
#include "security/certificates/certificate_details.h"
#include "security/certificates/ssl_certificate.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "security/objects/crypto_library.h"
#include "security/store/password_protection.h"
#include "security/transfer/certificate_container.h"
#include "security/transfer/key_identifier.h"
#include "url/loading/content_reader.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr char kPemStart[] = "-----BEGIN";
// Equals the ten characters of kPemStart, so content that passes this length test can be compared
// with the marker without reading past its end. Change both together.
constexpr std::uint32_t kLeastSniffed = 10;
// A certificate with its issuers; a container of more is refused.
constexpr int kMostImportedCertificates = 64;
constexpr char16_t kInstallationFailedTitle[] = u"Installation Failed";

void InformationBox(int text_id, const char16_t* caption = nullptr) {
    (void)ShowInfoMessageBox(nullptr, nullptr, text_id, caption, nullptr);
}

bool IsWhiteSpace(unsigned char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

// The DER of the content: PEM gives its first certificate block (false when
// it has none), anything else is taken as it is.
bool TakeDer(const SslByteVector& content, SslByteVector& der) {
    const unsigned char* data = content.Data();
    std::uint32_t length = content.Length();
    if (length >= kLeastSniffed) {
        // Stops at ten remaining bytes even if they are white space: 12 blanks advance by two and
        // leave exactly the ten bytes that the comparison below reads.
        while (length > kLeastSniffed && IsWhiteSpace(*data)) {
            ++data;
            --length;
        }
        if (std::string_view(reinterpret_cast<const char*>(data), sizeof kPemStart - 1) == kPemStart)
            return DecodePemCertificateBlock(data, length, der);
    }
    // Copies the whole content, not the advanced pointer, so leading bytes that merely look like
    // white space stay part of the DER.
    der.CopyFrom(content);
    return !der.IsRaised();
}

// The certificates of the DER as a list: one certificate, or the
// certificates of a container. False (after its box) when it is neither.
bool CertificateList(const SslByteVector& der, SslVector24List& list) {
    // d2i_X509 advances the pointer it is given, so it works on a copy and the container attempt
    // below starts again from der.Data().
    const unsigned char* cursor = der.Data();
    if (X509* single = d2i_X509(nullptr, &cursor, static_cast<long>(der.Length()))) {
        list.SetCount(1);
        const bool encoded = list.At(0)->EncodeWith(i2d_X509, single);
        X509_free(single);
        DrainCryptoLibraryErrors();
        return encoded && !list.IsRaised();
    }
    // For a container the failed single-certificate attempt is expected, and the errors it queued
    // must not be mistaken for errors of the next decoding.
    DrainCryptoLibraryErrors();
    std::unique_ptr<CertificateContainer> container = DecodeCertificateSequence(der.Data(), der.Length());
    if (!container || container->Kind() == CertificateContainerKind::kOther) {
        InformationBox(kBoxNotCertificates);
        return false;
    }
    const STACK_OF(X509)* certificates = container->Certificates();
    const int count = certificates ? sk_X509_num(certificates) : 0;
    if (count == 0) {
        InformationBox(kBoxNotCertificates);
        return false;
    }
    // Exactly 64 certificates still pass; 65 are refused before the list is sized.
    if (count > kMostImportedCertificates) {
        InformationBox(kBoxInstallationFailed);
        return false;
    }
    list.SetCount(static_cast<std::uint32_t>(count));
    bool encoded = !list.IsRaised();
    // The first certificate that cannot be encoded ends the loop and fails the whole list, so a
    // partial chain is never offered for installation.
    for (int i = 0; encoded && i < count; ++i)
        encoded = list.At(static_cast<std::uint32_t>(i))->EncodeWith(i2d_X509, sk_X509_value(certificates, i));
    DrainCryptoLibraryErrors();
    return encoded && !list.IsRaised();
}

// Shows the dialog of the kind over the list at once; true when accepted,
// with the user flags chosen.
bool AskToInstall(int dialog_kind, SecurityStore* store, const SslVector24List& list, bool& flag_1, bool& flag_2) {
    std::unique_ptr<CertificateDialogContext> dialog(new (std::nothrow) CertificateDialogContext(dialog_kind));
    auto* chain = NewOrNull<SslCertificate>();
    if (!dialog || !chain) {
        // The chain has not been handed to the dialog at this point, so it is freed here; if it is
        // the one that could not be allocated, deleting null does nothing.
        delete chain;
        return false;
    }
    chain->SetCertificateList(list);
    dialog->SetDialogCertificateList(list);
    dialog->SetDialogChain(chain, false);
    dialog->SetDialogStore(store);
    (void)QueueSecurityDialog(dialog.get(), true);
    // The flags are copied out whatever the answer was, so callers use them only when the result
    // is true.
    flag_1 = dialog->UserFlag1();
    flag_2 = dialog->UserFlag2();
    return dialog->Answer() == 1;
}

// Shows a dialog of one certificate's details at once; true when accepted.
bool AskAboutIssuer(int dialog_kind, CertificateDetails& details) {
    CertificateDialogContext dialog(dialog_kind);
    dialog.SetDialogSingleView(&details);
    (void)QueueSecurityDialog(&dialog, true);
    return dialog.Answer() == 1;
}

StoredKeyType KeyTypeOf(EVP_PKEY* key) {
    // The base id maps variants of an algorithm to one type. Kinds without a case, an elliptic
    // curve key for example, become kUnusable.
    switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_RSA: return StoredKeyType::kRsa;
        case EVP_PKEY_DSA: return StoredKeyType::kDsa;
        case EVP_PKEY_DH: return StoredKeyType::kDh;
        default: return StoredKeyType::kUnusable;
    }
}

int DialogKindFor(CertificateImportKind kind) {
    switch (kind) {
        case CertificateImportKind::kAuthority: return kDialogInstallAuthority;
        case CertificateImportKind::kUser: return kDialogInstallUser;
        case CertificateImportKind::kDecidedByStore: return kDialogInstallDecided;
    }
    // Reached only by a value outside the enumerators, which is treated as an authority.
    return kDialogInstallAuthority;
}

// The objects PKCS12_parse hands out.
struct ParsedPkcs12 {
    // Runs on every way out of ImportPkcs12, also when parsing filled only some members: the free
    // functions ignore null. The stack is freed together with the certificates in it.
    ~ParsedPkcs12() {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(authorities, X509_free);
        PKCS12_free(bundle);
    }
    PKCS12* bundle = nullptr;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* authorities = nullptr;
};

// Checks that key and certificate belong together, gets the user's consent and only then touches
// the store, so a mismatch or a refusal leaves the store as it was. The key is added first because
// the installation of a user certificate can fail with kInstallNoPrivateKey.
Pkcs12ImportResult InstallPkcs12(SecurityStore* store, BrowserWindow* window, ParsedPkcs12& parsed) {
    SslVector32 public_der;
    SslVector16 identifier;
    if (!PublicKeyIdentifier(parsed.key, public_der, identifier)) return Pkcs12ImportResult::kFailed;
    SslVector24List list;
    if (parsed.certificate) {
        SslVector32 certificate_key;
        SslVector16 certificate_identifier;
        // X509_get0_pubkey lends its key, so it is not freed here. If it gives null,
        // PublicKeyIdentifier fails and the result is kKeyMismatch.
        if (!PublicKeyIdentifier(X509_get0_pubkey(parsed.certificate), certificate_key, certificate_identifier) ||
            !SslByteVector::Equals(public_der, certificate_key))
            return Pkcs12ImportResult::kKeyMismatch;
        const int authorities = parsed.authorities ? sk_X509_num(parsed.authorities) : 0;
        // The user's certificate takes position 0 and the authorities follow: with two authorities
        // the count is 3, and authority 0 goes to position 1.
        list.SetCount(static_cast<std::uint32_t>(1 + authorities));
        bool encoded = !list.IsRaised() && list.At(0)->EncodeWith(i2d_X509, parsed.certificate);
        for (int i = 0; encoded && i < authorities; ++i)
            encoded = list.At(static_cast<std::uint32_t>(i + 1))->EncodeWith(i2d_X509, sk_X509_value(parsed.authorities, i));
        if (!encoded) return Pkcs12ImportResult::kFailed;
    }
    // These values are not used for a key without certificate, since the list is then empty and
    // the function returns before the flags are passed on.
    bool flag_1 = true;
    bool flag_2 = false;
    if (parsed.certificate) {
        if (!AskToInstall(kDialogInstallPkcs12, store, list, flag_1, flag_2)) return Pkcs12ImportResult::kRefused;
    } else if (!window || ShowMessageBox(nullptr, nullptr, kQuestionKeyAlone, kQuestionKeyAloneTitle,
                                          host::kMbOkCancel | host::kMbIconQuestion, nullptr,
                                          nullptr) != host::kIdOk) {
        // Without a window the question about a lone key is not shown at all and counts as
        // refused.
        return Pkcs12ImportResult::kRefused;
    }
    // Encoded only after consent, so a refusal creates no further copy of the private key.
    SslSecretVector32 key_der;
    if (!key_der.EncodeWith(i2d_PrivateKey, parsed.key)) return Pkcs12ImportResult::kFailed;
    // A negative size would become a huge number in the unsigned cast (-1 gives 4294967295), so
    // anything below 1 is passed as 0.
    const int bits = EVP_PKEY_get_bits(parsed.key);
    if (store->AddPrivateKey(KeyTypeOf(parsed.key), static_cast<std::uint32_t>(bits > 0 ? bits : 0), key_der,
                             identifier, nullptr) != 1)
        return Pkcs12ImportResult::kFailed;
    // The list is filled only when the file has a certificate for the key, so an empty list means
    // that the key alone was the whole installation.
    if (list.Count() == 0) return Pkcs12ImportResult::kInstalled;
    const CertificateImportKind kind =
        parsed.certificate ? CertificateImportKind::kUser : CertificateImportKind::kAuthority;
    return InstallCertificatesWithMessages(store, window, kind, list, flag_1, flag_2) == 1
               ? Pkcs12ImportResult::kInstalled
               : Pkcs12ImportResult::kFailed;
}

// Reads the URL's whole stored content (false when there is none or it is
// larger than a certificate document can be).
bool ReadStoredContent(const UrlHandle& url, SslByteVector& content) {
    content.Resize(0);
    UrlRecord* record = url.IsEmpty() ? nullptr : url.Record();
    // An empty URL or a missing record gives a null reader, which the next line answers with
    // false.
    std::unique_ptr<ContentReader> reader(record ? record->CreateContentReader(nullptr, true) : nullptr);
    if (!reader) return false;
    // The reader may throw an int while retrieving; that ends as false, and the unique_ptr still
    // destroys the reader. The content may then hold the part read so far, so callers must not use
    // it after false.
    try {
        for (;;) {
            bool more = false;
            const std::uint32_t count = reader->RetrieveData(more);
            if (count == 0) break;
            // Tested before appending, so the content never grows beyond 8388608 bytes; a document
            // of exactly that size is taken.
            if (content.Length() + count > kLargestCertificateDocument) return false;
            content.Append(reinterpret_cast<const unsigned char*>(reader->Buffer()), count);
            // The bytes are released only after they were copied out of the reader's buffer.
            reader->ConsumeData(count);
            if (content.IsRaised()) return false;
            if (!more) break;
        }
    } catch (int) {
        return false;
    }
    return content.Length() > 0;
}

class DocumentCertificateImport : public CertificateImportPort {
public:
    int ImportCertificateFromDocument(BrowserWindow* window, const UrlHandle& url) override {
        // The qualification is needed: the unqualified name would find this method and call it
        // again without end.
        return velka::ImportCertificateFromDocument(window, url);
    }
};

// Has static storage, so the registered pointer stays valid without anyone owning it.
DocumentCertificateImport GlobalDocumentImport;

}  // namespace

Pkcs12ImportResult ImportPkcs12(SecurityStore* store, BrowserWindow* window, const SslByteVector& data) {
    if (data.Length() == 0) return Pkcs12ImportResult::kNotPkcs12;
    // Both lists must be loaded, because the file can bring a personal certificate as well as its
    // issuers.
    if (!store || store->Load(kLoadPersonal | kLoadAuthorities) < 0 || !store->PersonalLoaded() ||
        !store->AuthoritiesLoaded() || !store->CertificatesSupported()) {
        InformationBox(kBoxInstallationFailed);
        return Pkcs12ImportResult::kFailed;
    }
    ParsedPkcs12 parsed;
    const unsigned char* cursor = data.Data();
    // Decoding the outer structure needs no password, so content that is not PKCS #12 is
    // recognised before the user is prompted.
    parsed.bundle = d2i_PKCS12(nullptr, &cursor, static_cast<long>(data.Length()));
    if (!parsed.bundle) {
        DrainCryptoLibraryErrors();
        return Pkcs12ImportResult::kNotPkcs12;
    }
    Pkcs12ImportResult result = Pkcs12ImportResult::kFailed;
    SslSecretVector32 password;
    if (PromptPassword(kPromptPkcs12Password, password)) {
        // PKCS12_parse takes a terminated string, hence this copy of the password; it is wiped as
        // soon as the parse returns.
        const std::string text(reinterpret_cast<const char*>(password.Data()), password.Length());
        const bool parsed_well =
            PKCS12_parse(parsed.bundle, text.c_str(), &parsed.key, &parsed.certificate, &parsed.authorities) == 1;
        OPENSSL_cleanse(const_cast<char*>(text.data()), text.size());
        if (!parsed_well) result = Pkcs12ImportResult::kFailed;
        else if (!parsed.key) result = Pkcs12ImportResult::kNoPrivateKey;
        else result = InstallPkcs12(store, window, parsed);
    }
    DrainCryptoLibraryErrors();
    return result;
}

// Runs the installation and then reads its flags in a fixed order: issuer question, expiry,
// missing key, general failures. The store is loaded here too, since callers can come without
// passing through ImportPkcs12.
int InstallCertificatesWithMessages(SecurityStore* store, BrowserWindow* /*window*/, CertificateImportKind kind,
                                    const SslVector24List& list, bool flag_1, bool flag_2) {
    if (!store || store->Load(kLoadPersonal | kLoadAuthorities) < 0 || !store->PersonalLoaded() ||
        !store->AuthoritiesLoaded() || !store->CertificatesSupported()) {
        InformationBox(kBoxInstallationFailed);
        return 0;
    }
    // A user certificate needs a security password on the store; when there is none the user must
    // set one first, or nothing is installed.
    if (kind == CertificateImportKind::kUser && !store->HasPassword() && !ChangeSecurityPassword(*store)) {
        InformationBox(kBoxNoPassword);
        return 0;
    }
    CertificateDetails details;
    const std::uint32_t flags = store->InstallCertificates(kind, list, flag_1, flag_2, 0, details);
    // Unknown issuers and open chains matter only for certificates that are not installed as
    // authorities.
    const bool asked_about_issuer = kind != CertificateImportKind::kAuthority &&
                                    (flags & (kInstallUserIssuerUnknown | kInstallAuthorityIssuerUnknown |
                                              kInstallStoredChainOpen)) != 0;
    bool installed = true;
    bool shown = false;
    // Accepting keeps the outcome open for the checks below; refusing makes the result 0 without a
    // further failure box from the table.
    if (asked_about_issuer) installed = AskAboutIssuer(kDialogIssuerProblem, details);
    if (flags & kInstallExpired) {
        InformationBox(kBoxCertificateExpired, kInstallationFailedTitle);
        installed = false;
        shown = true;
    }
    if (flags & kInstallIssuerExpired) {
        (void)AskAboutIssuer(kDialogExpiredIssuer, details);
        installed = false;
        shown = true;
    }
    if (kind != CertificateImportKind::kAuthority && (flags & kInstallNoPrivateKey)) {
        InformationBox(kBoxNoPrivateKey);
        installed = false;
        shown = true;
    }
    if (shown || !installed) return 0;
    const std::pair<std::uint32_t, int> failures[] = {
        {kInstallFailed, kBoxInstallationFailed},
        {kInstallNoCertificates, kBoxNotVerified},
        {kInstallKeyHasOtherCertificate, kBoxKeyHasOtherCertificate},
        {kInstallUnsupported, kBoxUnsupported},
    };
    // The first matching entry wins, so the table's order decides which single box appears when
    // several flags are set.
    for (const auto& [flag, box] : failures) {
        if (!(flags & flag)) continue;
        InformationBox(box);
        return 0;
    }
    // Only a notice: the result is still 1.
    if (flags & kInstallKeptStoredAuthority) InformationBox(kBoxKeptStoredAuthority);
    return 1;
}

int ImportCertificateContent(BrowserWindow* window, CertificateImportKind kind, const SslByteVector& content,
                             SecurityStore* store) {
    SslVector32 der;
    if (!TakeDer(content, der)) {
        DrainCryptoLibraryErrors();
        InformationBox(kBoxNotCertificates);
        return 0;
    }
    if (der.Length() == 0) return 0;
    // Either way one reference is held from here and given back by the single Release below, so no
    // return may be added in between.
    SecurityStore* used = store;
    if (used) used->AddReference();
    else used = MakeWorkingSecurityStore();
    if (!used) {
        InformationBox(kBoxInstallationFailed);
        return 0;
    }
    int result = 0;
    bool go_on = true;
    // PKCS #12 goes first, and kNotPkcs12 is silent because it is the normal answer for plain
    // certificates. Only an installation or a refusal ends the import here.
    switch (ImportPkcs12(used, window, der)) {
        case Pkcs12ImportResult::kInstalled:
            result = 1;
            go_on = false;
            break;
        case Pkcs12ImportResult::kRefused: go_on = false; break;
        case Pkcs12ImportResult::kNoPrivateKey: InformationBox(kBoxPkcs12NoKey); break;
        case Pkcs12ImportResult::kKeyMismatch: InformationBox(kBoxPkcs12KeyMismatch); break;
        case Pkcs12ImportResult::kNotPkcs12: break;
        case Pkcs12ImportResult::kFailed: InformationBox(kBoxPkcs12Failed); break;
    }
    SslVector24List list;
    if (go_on && CertificateList(der, list)) {
        bool flag_1 = false;
        bool flag_2 = false;
        if (AskToInstall(DialogKindFor(kind), used, list, flag_1, flag_2))
            result = InstallCertificatesWithMessages(used, window, kind, list, flag_1, flag_2);
    }
    // Only the working copy is committed here; changes to a store the caller passed in are left
    // for the caller to commit. A failed commit turns the success into 0.
    if (result == 1 && !store && !CommitSecurityStore(*used)) {
        InformationBox(kBoxInstallationFailed);
        result = 0;
    }
    used->Release();
    DrainCryptoLibraryErrors();
    return result;
}

int ImportCertificateData(BrowserWindow* window, CertificateImportKind kind, const UrlHandle& url,
                          SecurityStore* store) {
    SslVector32 content;
    if (!ReadStoredContent(url, content)) return 0;
    return ImportCertificateContent(window, kind, content, store);
}

int ImportCertificateFromDocument(BrowserWindow* window, const UrlHandle& url) {
    UrlRecord* record = url.IsEmpty() ? nullptr : url.Record();
    if (!record) return 0;
    // Stays in force for every content type without a case below, PKCS #12 included; the kind then
    // matters only if the content turns out to be plain certificates.
    CertificateImportKind kind = CertificateImportKind::kAuthority;
    switch (record->GetFinalRecord(true)->GetContentType()) {
        case kContentUserCertificate: kind = CertificateImportKind::kUser; break;
        case kContentPem: kind = CertificateImportKind::kDecidedByStore; break;
        default: break;
    }
    // Marks the record as used while dialogs are open and its content is read; each increment
    // needs the DecUsed below.
    record->IncUsed();
    const int result = ImportCertificateData(window, kind, url, nullptr);
    record->DecUsed();
    return result;
}

void RegisterCertificateImport() { GlobalCertificateImport = &GlobalDocumentImport; }

void UnregisterCertificateImport() {
    // Clears the pointer only if it is still this object, so a port registered by someone else in
    // the meantime stays.
    if (GlobalCertificateImport == &GlobalDocumentImport) GlobalCertificateImport = nullptr;
}

}  // namespace velka
