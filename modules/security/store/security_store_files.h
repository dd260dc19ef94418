#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

class RecordFile;

// The application version the store's files are written with, and the
// versions that decide how a file is read.
inline constexpr std::uint32_t kSecurityFilesVersion = 0x0505000D;
inline constexpr std::uint32_t kSecuritySettingsMinimumVersion = 0x05000000;
inline constexpr std::uint32_t kSecurityCertificatesMinimumVersion = 0x0504FFFF;

// The file names in the data folder, current and fallback.
inline constexpr char16_t kSecuritySettingsFile[] = u"vkssl6.dat";
inline constexpr char16_t kSecuritySettingsFallback[] = u"vkssl5.dat";
inline constexpr char16_t kPersonalCertificatesFile[] = u"vkcert6.dat";
inline constexpr char16_t kPersonalCertificatesFallback[] = u"vkcert5.dat";
inline constexpr char16_t kAuthorityCertificatesFile[] = u"vkcacrt6.dat";
inline constexpr char16_t kAuthorityCertificatesFallback[] = u"vkcacrt5.dat";

// The password verification data needs at least these sizes to be taken.
inline constexpr std::uint32_t kPasswordBlockMinimum = 128;
inline constexpr std::uint32_t kPasswordCheckMinimum = 8;

// What the settings file holds.
struct SecuritySettingsData {
    // The file's header could be read: its application version.
    std::uint32_t application_version = 0;
    // Record 1 was found (or the file is too old to take anything from).
    bool found = false;
    // The file is older than the settings format: nothing was taken.
    bool too_old = false;
    std::uint16_t password_policy = 0;
    SslCipherSuiteList enabled_suites;
    Ssl2CipherKindList enabled_kinds;
};

enum class CertificateFileKind { kPersonal, kAuthority };

// What a certificate file holds. Entries are CertificateListEntry objects.
struct CertificateFileData {
    // A header could be read: its application version (0: nothing read).
    std::uint32_t application_version = 0;
    bool password_taken = false;
    SslSecretVector32 password_block;
    SslSecretVector32 password_check;
    ListHead entries;

    CertificateFileData() = default;
    CertificateFileData(const CertificateFileData&) = delete;
    CertificateFileData& operator=(const CertificateFileData&) = delete;
    ~CertificateFileData() { entries.DeleteAll(); }
};

// Read the records of an opened file. Entries with missing children, or a
// name that is not UTF-8, are dropped one by one; unknown records are
// skipped; a record cut short ends the reading with what was read.
void ReadSettingsRecords(RecordFile& file, SecuritySettingsData& data);
void ReadCertificateRecords(RecordFile& file, CertificateFileKind kind, CertificateFileData& data);

// Read the current file of the data folder, else its fallback; a file that
// is missing or whose header cannot be read counts as absent (answer false).
bool ReadSettingsFile(const char16_t* folder, SecuritySettingsData& data);
bool ReadCertificateFile(const char16_t* folder, CertificateFileKind kind, CertificateFileData& data);

// Write the current file (replacing it); false when it cannot be written.
bool WriteSettingsFile(const char16_t* folder, std::uint16_t password_policy, const SslCipherSuiteList& suites,
                       const Ssl2CipherKindList& kinds);
// The personal file starts with the password verification data (empty
// vectors when there is no password).
bool WriteCertificateFile(const char16_t* folder, CertificateFileKind kind, std::uint32_t application_version,
                          const SslByteVector* password_block, const SslByteVector* password_check,
                          const ListHead& entries);

}  // namespace velka
