#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"
#include "security/store/security_store.h"

namespace velka {

class BrowserWindow;
class UrlHandle;

// What ImportPkcs12 did with the data.
enum class Pkcs12ImportResult : int {
    kNotPkcs12 = 0,
    kInstalled = 1,
    kFailed = 2,
    kRefused = 3,
    kNoPrivateKey = 4,
    kKeyMismatch = 5,
};

// Language strings of the import's information boxes.
inline constexpr int kBoxInstallationFailed = 21316;
inline constexpr int kBoxNoPrivateKey = 21317;
inline constexpr int kBoxNotVerified = 21318;
inline constexpr int kBoxNoPassword = 21323;
inline constexpr int kBoxKeyHasOtherCertificate = 21324;
inline constexpr int kBoxKeptStoredAuthority = 21325;
inline constexpr int kBoxNotCertificates = 21329;
inline constexpr int kBoxUnsupported = 21332;
inline constexpr int kBoxCertificateExpired = 21261;
inline constexpr int kBoxPkcs12Failed = 21754;
inline constexpr int kBoxPkcs12NoKey = 21755;
inline constexpr int kBoxPkcs12KeyMismatch = 21756;
// The prompt for a PKCS #12 file's password, and the question for a file
// that holds a key without certificate (with its title).
inline constexpr int kPromptPkcs12Password = 21747;
inline constexpr int kQuestionKeyAlone = 21753;
inline constexpr int kQuestionKeyAloneTitle = 21750;

// The largest certificate document taken.
inline constexpr std::uint32_t kLargestCertificateDocument = 8u << 20;

// A loaded document of a certificate type (user certificate, authority,
// PEM file, PKCS #12) handed over by the window's document holder: the
// user is asked, and what is accepted is installed. 1 installed, 0 not.
[[nodiscard]] int ImportCertificateFromDocument(BrowserWindow* window, const UrlHandle& url);

// Imports the URL's stored content into the store (null: a working copy
// committed when the installation succeeds). 1 installed, 0 not.
[[nodiscard]] int ImportCertificateData(BrowserWindow* window, CertificateImportKind kind, const UrlHandle& url,
                                        SecurityStore* store);
// The same for content at hand: PEM (the first certificate block), a
// PKCS #12 file, a DER certificate or a container of certificates. Every
// failure ends in an information box; what the user refuses ends
// silently. The library's error queue is left empty.
[[nodiscard]] int ImportCertificateContent(BrowserWindow* window, CertificateImportKind kind,
                                           const SslByteVector& content, SecurityStore* store);

// Installs the private key and certificates of a PKCS #12 file after
// asking for its password and the user's consent.
[[nodiscard]] Pkcs12ImportResult ImportPkcs12(SecurityStore* store, BrowserWindow* window, const SslByteVector& data);

// SecurityStore::InstallCertificates with the dialogs and boxes that tell
// the user about problems: 1 installed, 0 not.
[[nodiscard]] int InstallCertificatesWithMessages(SecurityStore* store, BrowserWindow* window,
                                                  CertificateImportKind kind, const SslVector24List& list,
                                                  bool flag_1, bool flag_2);

// Registers ImportCertificateFromDocument with the document holders.
void RegisterCertificateImport();
void UnregisterCertificateImport();

}  // namespace velka
