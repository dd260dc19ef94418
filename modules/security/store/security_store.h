#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/uni_string.h"
#include "core/text/uni_string_array.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/cipher_configuration.h"

namespace velka {

class ClientCertificateCandidate;

class CertificateDetails;
class SslPublicKey;
class SslSymmetricCipher;

// Seconds since 1970, for the password cache (replaceable for tests).
using SecurityClock = std::uint32_t (*)();
void SetSecurityClock(SecurityClock clock);
// Now by that clock.
[[nodiscard]] std::uint32_t SecurityTime();

// Load masks.
inline constexpr int kLoadPersonal = 1;
inline constexpr int kLoadAuthorities = 2;

// What certificates being installed become: authorities, the certificate
// of a stored private key (with its issuers), or whichever of the two the
// store decides (a user certificate when it holds the first one's key).
enum class CertificateImportKind : int { kAuthority = 0, kUser = 1, kDecidedByStore = 2 };

// Result flags of SecurityStore::InstallCertificates (0: installed).
// A user certificate whose private key the store lacks (answered alone).
inline constexpr std::uint32_t kInstallNoPrivateKey = 0x01;
// The chain could not be made, loaded or verified, or storing failed.
inline constexpr std::uint32_t kInstallFailed = 0x02;
inline constexpr std::uint32_t kInstallNoCertificates = 0x04;
// The top certificate is not self-signed and its issuer is not stored.
inline constexpr std::uint32_t kInstallUserIssuerUnknown = 0x08;
inline constexpr std::uint32_t kInstallAuthorityIssuerUnknown = 0x10;
// Walking up the stored authorities ended at one whose issuer is unknown.
inline constexpr std::uint32_t kInstallStoredChainOpen = 0x20;
// An issuer of the chain differs from the stored authority of its subject
// (the stored one is kept).
inline constexpr std::uint32_t kInstallKeptStoredAuthority = 0x40;
inline constexpr std::uint32_t kInstallIssuerExpired = 0x80;
// The private key's entry holds another certificate already.
inline constexpr std::uint32_t kInstallKeyHasOtherCertificate = 0x100;
inline constexpr std::uint32_t kInstallUnsupported = 0x200;
inline constexpr std::uint32_t kInstallExpired = 0x400;
// Option of InstallCertificates: an unknown issuer of the top certificate
// is no problem.
inline constexpr int kInstallAllowUnknownIssuer = 1;

// Everything of the security subsystem that outlives a connection: the
// protocol versions, the enabled and offered cipher suites, the personal
// certificates with their keys, the certificate authorities and the
// security password's verification data, kept in "vkssl6.dat",
// "vkcert6.dat" and "vkcacrt6.dat" of the data folder.
//
// One store is global. An operation that changes the store works on a
// working copy in deferred mode, whose changes are marks; committing it
// reads the files into a fresh store, applies the marked changes there and
// makes the fresh store global, so that two copies committed one after the
// other both reach the files.
class SecurityStore {
public:
    SecurityStore();
    SecurityStore(const SecurityStore&) = delete;
    SecurityStore& operator=(const SecurityStore&) = delete;

    void AddReference() { ++references_; }
    // The last reference deletes the store.
    void Release();

    // Loads the settings and the lists of the mask that are not loaded yet
    // (a missing file gives the defaults, the built-in authorities or an
    // empty personal list, and a save). Answers 0 or a negative status.
    [[nodiscard]] int Load(int mask);
    // Writes the loaded parts; failures are silent.
    void Save();
    void SetDeferred(bool on);
    [[nodiscard]] bool IsDeferred() const { return deferred_; }
    // Applies the working copy's marked changes to this (fresh) store.
    [[nodiscard]] bool MergeChanges(SecurityStore& copy);

    // The index-th entry not marked deleted (loading the list first).
    [[nodiscard]] CertificateListEntry* GetEntry(bool personal, int index);
    [[nodiscard]] bool GetEntryName(bool personal, int index, UniString& name);
    [[nodiscard]] SslCertificate* GetEntryCertificate(bool personal, int index, bool* flag_1, bool* flag_2);
    [[nodiscard]] bool GetEntrySubjectFields(bool personal, int index, UniStringArray& fields);
    [[nodiscard]] bool GetEntryIssuerFields(bool personal, int index, UniStringArray& fields);
    [[nodiscard]] bool DescribeEntry(bool personal, int index, CertificateDetails& details, bool* flag_1,
                                     bool* flag_2);
    void SetAuthorityFlags(bool personal, int index, bool flag_1, bool flag_2);
    [[nodiscard]] bool DeleteEntry(bool personal, int index);
    // Takes the entry into the list (marked new in deferred mode).
    void AddEntry(bool personal, CertificateListEntry* entry);
    // The next authority after previous (null: the first) whose subject name
    // has this DER.
    [[nodiscard]] CertificateListEntry* FindAuthorityBySubject(const SslByteVector& subject,
                                                               CertificateListEntry* previous);
    [[nodiscard]] CertificateListEntry* FindPersonalByKeyId(const SslByteVector& key_identifier);
    // Installs the DER certificates of the list (the first one to install,
    // then its issuers as given) after verifying the chain: authorities are
    // added or replaced, a user certificate goes into the entry of its
    // private key. Flag 1 and flag 2 are the user flags of the list's last
    // certificate. Answers the result flags above; problems with an issuer
    // are described into the details.
    [[nodiscard]] std::uint32_t InstallCertificates(CertificateImportKind kind, const SslVector24List& list, bool flag_1,
                                                    bool flag_2, int options, CertificateDetails& details);

    // The index-th available suite of a family (ssl2: the SSL 2.0 kinds):
    // its name and whether it is enabled.
    [[nodiscard]] bool GetCipherChoice(bool ssl2, int index, UniString& name, bool& enabled);
    // Enables the chosen suites of the family (indices into the available
    // ones, taken from the last to the first); true when marked in deferred
    // mode.
    bool SetCipherChoices(bool ssl2, int count, const int* indices);

    // The security password. The unlocked key material (the password and
    // the 128 bytes its block decrypts to) exists only during an operation;
    // between operations it may be cached encrypted under a random key, as
    // long as the cache policy allows (0 until the end, 1 never, 2 for the
    // preference "Password Lifetime").
    [[nodiscard]] bool CheckPassword(const SslByteVector& password) const;
    [[nodiscard]] bool HasPassword() const;
    // The key material unlocked from the cache or by asking for the
    // password; ObtainOrCreatePassword asks for a new one when none is set.
    [[nodiscard]] bool ObtainPassword();
    [[nodiscard]] bool ObtainOrCreatePassword();
    // The old password (asked only with ask_old, until it opens the block)
    // and a new strong one with its confirmation; false, with both emptied,
    // when the user cancels or the confirmation differs.
    [[nodiscard]] bool PromptPasswordChange(int old_text, int new_text, int confirmation_text,
                                            SslByteVector& old_password, SslByteVector& new_password, bool ask_old);
    // A new (strong) password: a fresh block, every private key encrypted
    // again; false leaves the old block and keys.
    [[nodiscard]] bool ChangePassword(const SslByteVector& old_password, const SslByteVector& new_password);
    // A personal file of an old version keeps the block under the password
    // narrowed to the low 8 bits of each character: a password that
    // narrows differently (asked again while it does not open the block)
    // becomes the block's password as typed. False when the user cancels
    // or the change fails.
    [[nodiscard]] bool UpgradeOldPassword(SslByteVector& password);
    [[nodiscard]] bool HasOldPasswordEncoding() const;
    void CacheKeyMaterial();
    void DecryptCachedKeyMaterial(SslByteVector& out);
    void ForgetKeyMaterial();
    // Clears the unlocked key material and applies the cache policy.
    void ExpireCachedPassword();
    void SetHold(bool hold) { hold_ = hold; }
    // Takes over the other store's cached key material (after applying its
    // policy) with its cache time, then applies this store's policy.
    void CarryCachedKeyMaterial(SecurityStore& from);
    [[nodiscard]] const SslByteVector& KeyMaterial() const { return unlocked_; }
    // Stores a private key under the password as a new personal entry
    // without certificate: 1 stored (or the user gave no password), 0 failed.
    [[nodiscard]] int AddPrivateKey(StoredKeyType type, std::uint32_t bits, const SslByteVector& key_der,
                                    const SslByteVector& key_identifier, const char16_t* site);
    // Loads the decrypted private key into the key object; a cancelled
    // password raises (2, 90) on it, a key that does not verify (511, 80).
    bool UnprotectPrivateKey(const SslByteVector& protected_key, const SslByteVector& check, SslPublicKey& key);
    // The chosen candidate's certificate key holding its private key, for
    // signing; null with the pair in error when the entry is gone from the
    // store ((511, 80)), the password is not given or the key does not
    // open.
    [[nodiscard]] SslPublicKey* GetClientKey(const ClientCertificateCandidate* candidate, SslErrorPair& error);

    // Secrets of other users of the store, protected with their own check
    // text: under the given password (UTF-8) when there is one, else under
    // the key material (asked for, or created when protecting). False when
    // no password is at hand or, unprotecting, the secret does not verify.
    [[nodiscard]] bool ProtectMailSecret(const SslByteVector& plaintext, SslByteVector& ciphertext,
                                         SslByteVector& check, const SslByteVector* password);
    [[nodiscard]] bool UnprotectMailSecret(const SslByteVector& ciphertext, const SslByteVector& check,
                                           SslByteVector& plaintext, const SslByteVector* password);

    // The configuration connections take at their start (not counted).
    [[nodiscard]] CipherConfiguration* Configuration() const { return configuration_; }
    [[nodiscard]] bool HasFailed() const { return failed_; }
    // Certificates can be decoded and keys protected (triple-DES present).
    [[nodiscard]] bool CertificatesSupported() const { return certificates_supported_; }
    // The protocol versions IsVersionEnabled asks about.
    static constexpr int kStoreSsl2 = 0;
    static constexpr int kStoreSsl3 = 1;
    static constexpr int kStoreTls1 = 2;
    [[nodiscard]] bool IsVersionEnabled(int version) const;
    [[nodiscard]] std::uint16_t PasswordPolicy() const { return password_policy_; }
    void SetPasswordPolicy(std::uint16_t policy) { password_policy_ = policy; }
    [[nodiscard]] const SslByteVector& PasswordBlock() const { return password_block_; }
    [[nodiscard]] const SslByteVector& PasswordCheck() const { return password_check_; }
    [[nodiscard]] const ListHead& AvailableSuites() const { return available_suites_; }
    [[nodiscard]] bool SettingsLoaded() const { return settings_loaded_; }
    [[nodiscard]] bool PersonalLoaded() const { return personal_loaded_; }
    [[nodiscard]] bool AuthoritiesLoaded() const { return authorities_loaded_; }
    [[nodiscard]] bool PasswordChanged() const { return password_changed_; }

private:
    ~SecurityStore();

    // The data folder's path, empty when there is none.
    [[nodiscard]] static bool DataFolder(UniString& folder);
    bool LoadSettings();
    void ApplyDefaultSettings();
    void ReadVersionSwitches();
    void LoadCertificates(bool personal, bool& save);
    ListHead& List(bool personal) { return personal ? personal_ : authorities_; }
    void ClearChangeMarks();
    // Steps of InstallCertificates.
    [[nodiscard]] std::uint32_t CheckStoredIssuers(X509* top, CertificateDetails& details);
    // Finds the entry of the first certificate's key (kInstallNoPrivateKey
    // without one) and, with store set, puts the certificate into it.
    [[nodiscard]] std::uint32_t StoreUserCertificate(SslCertificate& chain, const SslVector24List& list, bool store);
    [[nodiscard]] std::uint32_t StoreAuthorities(CertificateImportKind kind, SslCertificate& chain,
                                                 const SslVector24List& list, bool flag_1, bool flag_2);
    // The stored authority that issued the certificate (null: none; an
    // authority of that subject that did not issue it sets failed).
    [[nodiscard]] CertificateListEntry* FindIssuingAuthority(X509* certificate, bool& failed);
    // Builds the offered list from the available codes that are enabled,
    // taken from the last to the first.
    void OfferEnabled();
    // Prompts until the entry opens the password block (false: cancelled or
    // no cipher); the decrypted secret is handed out.
    bool PromptAndVerifyPassword(int text_id, SslByteVector& password, SslByteVector& secret);
    // A weak password must be replaced by a strong one before use.
    bool AcceptOrReplaceWeakPassword(SslByteVector& password);
    // The password followed by the block's secret.
    void Unlock(const SslByteVector& password, const SslByteVector& secret);

    int references_ = 1;
    bool busy_ = false;
    CipherConfiguration* configuration_ = nullptr;
    ListHead personal_;
    ListHead authorities_;
    ListHead available_suites_;
    SslCipherSuiteList available_codes_;
    Ssl2CipherKindList available_kinds_;
    bool versions_[3] = {false, true, true};
    bool some_version_enabled_ = false;
    bool certificates_supported_ = false;
    bool failed_ = true;
    std::uint16_t password_policy_ = 1;
    SslSecretVector32 password_block_;
    SslSecretVector32 password_check_;
    std::uint32_t last_version_read_ = 0;
    std::uint32_t personal_file_version_ = 0;
    bool settings_loaded_ = false;
    bool authorities_loaded_ = false;
    bool personal_loaded_ = false;
    bool ssl2_changed_ = false;
    bool ssl3_changed_ = false;
    bool password_changed_ = false;
    bool deferred_ = false;
    SslSecretVector32 unlocked_;
    SslSecretVector32 cache_;
    SslVector8 cache_iv_;
    SslSymmetricCipher* cache_cipher_ = nullptr;
    std::uint32_t cache_time_ = 0;
    bool hold_ = false;
};

// The user's change of the store's password: the old one when there is
// one, then the new one twice; every private key is encrypted again under
// it. False when the user cancels, the store is not loaded or it holds a
// change not yet committed.
[[nodiscard]] bool ChangeSecurityPassword(SecurityStore& store);

// A secret of another user through the global store in one buffer: the
// check value and the ciphertext, each after its 4-byte big-endian length.
// The password is UTF-8, null for the store's password. False (with the
// output empty) when protecting fails or the buffer does not verify.
[[nodiscard]] bool ProtectMailPassword(const SslByteVector& secret, const SslByteVector* password,
                                       SslByteVector& buffer);
[[nodiscard]] bool UnprotectMailPassword(const SslByteVector& buffer, const SslByteVector* password,
                                         SslByteVector& secret);

// Applies the cache policy to the global store (periodic housekeeping).
void ExpireSecurityPassword();
// While held, the global store (made when needed) keeps the key material.
void HoldSecurityPassword();
void ReleaseSecurityPassword();

// The global store: made and loaded on first use (false when that fails).
[[nodiscard]] bool EnsureSecurityStore();
[[nodiscard]] SecurityStore* GlobalSecurityStore();
// Drops the global reference (shut-down).
void ReleaseSecurityStore();
// A working copy: a fresh store with its settings loaded, in deferred mode;
// null when it cannot be made. The caller releases it.
[[nodiscard]] SecurityStore* MakeWorkingSecurityStore();
// Makes a working copy's changes global (see SecurityStore); answers whether
// they were committed.
bool CommitSecurityStore(SecurityStore& copy);

// The display name of a certificate from its name fields (see
// NameToTextList): the common name; else the unit and the locality; else
// the locality; else the organisation.
[[nodiscard]] int ComposeDisplayName(UniStringArray& fields, UniString& name);

}  // namespace velka
