/*
 * Guards private keys and mail secrets with one password and spares the user from retyping it at
 * each use. The password opens a block holding a random secret, and password plus secret form the
 * key material in unlocked_ that encrypts keys and mail secrets. Code needing the material calls
 * ObtainPassword or ObtainOrCreatePassword, works with unlocked_, then calls ExpireCachedPassword,
 * which clears the plain copy and, depending on policy, the encrypted one kept beside it.
 * ChangePassword makes a new secret and encrypts the personal keys again. The free functions at
 * the end work mostly on the global store.
 */
#include <cstdarg>
#include <ctime>
#include <memory>
#include <string>

#include "core/records/big_endian.h"
#include "core/heap_object.h"
#include "core/language/language_table.h"
#include "core/prefs/preference_store.h"
#include "core/text/uni_format.h"
#include "platform/clib/time_functions.h"
#include "platform/dialogs/message_boxes.h"
#include "security/certificates/certificate_details.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/random/random_seed.h"
#include "security/setup/ssl_library.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_port_info.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "security/store/security_store_files.h"

namespace velka {

namespace {

std::uint32_t SystemClock() { return static_cast<std::uint32_t>(clib::time(nullptr)); }

// Cache times are taken and compared through this pointer, so replacing the clock also moves the
// moment of expiry. SetSecurityClock puts SystemClock back when given null, so it can be called
// without a check.
SecurityClock GlobalSecurityClock = SystemClock;

constexpr int kDefaultLifetimeMinutes = 5;
// One random vector of 24 + 8 = 32 bytes supplies both: bytes 0 to 23 are the key, bytes 24 to 31
// the IV.
constexpr std::uint32_t kCacheKeySize = 24;
constexpr std::uint32_t kCacheIvSize = 8;

// A missing preference store or a negative setting gives the default of 5 minutes. Zero is passed
// on as it is, and then the cache lapses once the clock is past the second of unlocking.
int LifetimeMinutes() {
    if (!GlobalPreferenceStore) return kDefaultLifetimeMinutes;
    const int minutes = GlobalPreferenceStore->GetNetworkPrefs().password_lifetime;
    return minutes < 0 ? kDefaultLifetimeMinutes : minutes;
}

// The cache cipher: triple-DES with block padding under the given key and IV.
SslSymmetricCipher* MakeCacheCipher(const unsigned char* key, const unsigned char* iv) {
    // The shared cipher object only serves as a model: CreateNew gives a separate instance, which
    // the caller must delete. Null comes back when either is unavailable.
    auto* model = static_cast<SslSymmetricCipher*>(GetTripleDesCipher());
    SslSymmetricCipher* cipher = model ? model->CreateNew() : nullptr;
    if (!cipher) return nullptr;
    cipher->SetPadding(kSslPaddingPkcs5);
    (void)cipher->SetKey(key);
    (void)cipher->SetIv(iv);
    return cipher;
}

// The name of a stored key: the language string as a format of the key
// size, the local date and time and the requesting site.
void NameKey(std::uint32_t bits, const char16_t* site, UniString& name) {
    // A language string replacing the default must take its arguments in the same order and types:
    // an int, then two UTF-16 strings. The default also steps in when the label is found but
    // empty.
    UniString format;
    if (LanguageLabel(kPrivateKeyName, format) < 0 || format.Length() == 0) (void)format.SetLatin1("%d-bit key, %s, %s");
    const std::time_t now = std::time(nullptr);
    char stamp[100] = {};
    // When the local time cannot be had, stamp stays all zeros and the name simply carries an
    // empty date.
    if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%x %X", local);
    UniString date;
    (void)date.SetLatin1(stamp);
    char16_t buffer[256];
    // FormatUni takes a va_list, which only a variadic function can build, hence this small
    // wrapper around the fixed buffer of 256 units.
    auto call = [&](const char16_t* fmt, ...) {
        va_list arguments;
        va_start(arguments, fmt);
        FormatUni(buffer, 256, fmt, arguments);
        va_end(arguments);
    };
    call(format.Text(), static_cast<int>(bits), date.Text() ? date.Text() : u"", site ? site : u"");
    (void)name.SetText(buffer);
}

// The password as files of the old encoding kept it: the low 8 bits of
// each character.
void NarrowPassword(const SslByteVector& password, SslByteVector& narrowed) {
    // Shows whether the two encodings differ for a password. The UTF-8 bytes C3 A9 are U+00E9 and
    // narrow to the single byte E9, while U+0141 loses its high part and becomes 41. A plain ASCII
    // password comes out unchanged, which UpgradeOldPassword uses as its test. Empty or
    // undecodable input leaves the result empty.
    narrowed.Resize(0);
    UniString text;
    if (password.Length() == 0 ||
        text.SetUtf8(reinterpret_cast<const char*>(password.Data()), static_cast<int>(password.Length())) < 0)
        return;
    narrowed.Resize(static_cast<std::uint32_t>(text.Length()));
    for (std::uint32_t i = 0; i < narrowed.Length(); ++i)
        narrowed.Data()[i] = static_cast<unsigned char>(text.Text()[i] & 0xFF);
}

void PasswordChangeFailedBox() { (void)ShowInfoMessageBox(nullptr, nullptr, kPasswordChangeFailed, nullptr, nullptr); }

constexpr std::uint32_t kMailLengthSize = 4;

// Writes the four-byte prefix that TakePart reads back, high byte first: a length of 300 becomes
// 00 00 01 2C.
void AppendLength(SslByteVector& buffer, std::uint32_t length) {
    unsigned char bytes[kMailLengthSize];
    PutBigEndian(length, kMailLengthSize, bytes);
    buffer.Append(bytes, kMailLengthSize);
}

// The next length-prefixed part of a mail buffer; false when the buffer
// ends short of it.
bool TakePart(const SslByteVector& buffer, std::uint32_t& at, SslByteVector& part) {
    // at never passes the buffer's end, so the unsigned subtraction cannot wrap. Comparing what
    // remains with the length, rather than adding the length to at, also keeps a huge prefix such
    // as FFFFFFFF from overflowing.
    if (buffer.Length() - at < kMailLengthSize) return false;
    const std::uint32_t length = GetBigEndian(buffer.Data() + at, kMailLengthSize);
    at += kMailLengthSize;
    if (buffer.Length() - at < length) return false;
    part.Assign(buffer.Data() + at, length);
    at += length;
    // A failed copy raises the vector, and the part then counts as not taken.
    return !part.IsRaised();
}

}  // namespace

void SetSecurityClock(SecurityClock clock) { GlobalSecurityClock = clock ? clock : SystemClock; }

std::uint32_t SecurityTime() { return GlobalSecurityClock(); }

// Version 0 does not count as the old encoding, so a store with no file version yet skips the
// conversion.
bool SecurityStore::HasOldPasswordEncoding() const {
    return personal_file_version_ != 0 && personal_file_version_ <= kSecurityCertificatesMinimumVersion;
}

// The block holds the encrypted secret, so anything shorter than the secret itself cannot be a
// password block.
bool SecurityStore::HasPassword() const { return password_block_.Length() >= kPasswordSecretSize; }

// Opens the block merely to test the password. The secret is dropped on return, and neither
// unlocked_ nor the cache changes.
bool SecurityStore::CheckPassword(const SslByteVector& password) const {
    SslSecretVector32 secret;
    return UnprotectWithPassword(password_block_, password_check_, secret, password, kPasswordCheckText) ==
           UnprotectResult::kVerified;
}

// The material is the password followed by the secret, in that order; ChangePassword builds its
// old and new material the same way, and keys open only if the two agree. unlocked_ must be filled
// before CacheKeyMaterial, which encrypts whatever it finds there.
void SecurityStore::Unlock(const SslByteVector& password, const SslByteVector& secret) {
    unlocked_.Concat(password, secret);
    cache_time_ = GlobalSecurityClock();
    CacheKeyMaterial();
}

// Asks again after each wrong password and ends when the block opens, the user cancels or the
// cipher is missing. On success password holds the text that was accepted, which may come from a
// later prompt than the first, and secret holds the opened block.
bool SecurityStore::PromptAndVerifyPassword(int text_id, SslByteVector& password, SslByteVector& secret) {
    if (!PromptPassword(text_id, password)) return false;
    for (;;) {
        // A block of the old encoding is first converted, so that the
        // password as typed opens it.
        if (HasOldPasswordEncoding() && !UpgradeOldPassword(password)) return false;
        const UnprotectResult result =
            UnprotectWithPassword(password_block_, password_check_, secret, password, kPasswordCheckText);
        if (result == UnprotectResult::kVerified) return true;
        // Without the cipher no password could ever verify, so asking again would never end.
        if (result == UnprotectResult::kNoCipher) return false;
        if (!PromptPassword(kPromptWrongPassword, password)) return false;
    }
}

// Lets a strong password through untouched and otherwise makes the user choose a new one before
// going on. A replacement goes through ChangePassword, which makes a new secret, so the secret a
// caller opened earlier is then out of date.
bool SecurityStore::AcceptOrReplaceWeakPassword(SslByteVector& password) {
    if (IsStrongPassword(password)) return true;
    SslSecretVector32 replacement;
    if (!PromptNewPassword(kPromptReplaceWeakPassword, kPromptConfirmPassword, replacement)) return false;
    if (!ChangePassword(password, replacement)) {
        PasswordChangeFailedBox();
        return false;
    }
    // The caller goes on with the password that now opens the block.
    password.CopyFrom(replacement);
    return true;
}

// Fills unlocked_ from the cheapest source: a plain copy still present, then the encrypted cache,
// then a prompt. It never creates a password, so a store without one answers false. After success
// the caller uses unlocked_ and then calls ExpireCachedPassword.
bool SecurityStore::ObtainPassword() {
    if (unlocked_.Length() == 0) DecryptCachedKeyMaterial(unlocked_);
    if (unlocked_.Length() > 0) return true;
    if (!HasPassword()) return false;
    SslSecretVector32 password;
    SslSecretVector32 secret;
    if (!PromptAndVerifyPassword(kPromptPassword, password, secret) || !AcceptOrReplaceWeakPassword(password))
        return false;
    // The block is opened again because AcceptOrReplaceWeakPassword may have replaced it.
    // Unlocking with the secret from the first prompt would then give material that opens none of
    // the newly encrypted keys.
    if (UnprotectWithPassword(password_block_, password_check_, secret, password, kPasswordCheckText) !=
        UnprotectResult::kVerified)
        return false;
    Unlock(password, secret);
    return true;
}

// Works like ObtainPassword, but a store without a password has the user choose one. It suits
// callers about to encrypt something, which need material to exist.
bool SecurityStore::ObtainOrCreatePassword() {
    if (unlocked_.Length() == 0) DecryptCachedKeyMaterial(unlocked_);
    if (unlocked_.Length() > 0) return true;
    SslSecretVector32 password;
    SslSecretVector32 secret;
    if (HasPassword()) {
        if (!PromptAndVerifyPassword(kPromptPassword, password, secret) || !AcceptOrReplaceWeakPassword(password))
            return false;
    } else {
        if (!PromptNewPassword(kPromptFirstPassword, kPromptConfirmPassword, password)) return false;
        // There is no block to open yet, so ChangePassword skips its check of the old password and
        // an empty one will do.
        SslSecretVector32 none;
        if (!ChangePassword(none, password)) {
            PasswordChangeFailedBox();
            return false;
        }
    }
    // In the first-password branch secret is still empty; this is where the secret that
    // ChangePassword generated is read out of the block.
    if (UnprotectWithPassword(password_block_, password_check_, secret, password, kPasswordCheckText) !=
        UnprotectResult::kVerified)
        return false;
    Unlock(password, secret);
    return true;
}

// Only collects the passwords; ChangePassword does the work. With ask_old false the old password
// comes back empty, and after a cancelled prompt both are emptied so that no half-finished pair
// reaches the caller.
bool SecurityStore::PromptPasswordChange(int old_text, int new_text, int confirmation_text,
                                         SslByteVector& old_password, SslByteVector& new_password, bool ask_old) {
    old_password.Resize(0);
    SslSecretVector32 secret;
    if ((!ask_old || PromptAndVerifyPassword(old_text, old_password, secret)) &&
        PromptNewPassword(new_text, confirmation_text, new_password))
        return true;
    old_password.Resize(0);
    new_password.Resize(0);
    return false;
}

// Makes a new random secret, seals it under the new password and moves every personal key to the
// new material. The old password is needed only when one is set. The new block is stored last, so
// a failure before that leaves the old password in force.
bool SecurityStore::ChangePassword(const SslByteVector& old_password, const SslByteVector& new_password) {
    // The personal list must be loaded, since a key left out of the pass below would stay under
    // material that no longer exists afterwards.
    if (!IsStrongPassword(new_password) || Load(kLoadPersonal) < 0 || !personal_loaded_) return false;
    SslSecretVector32 fresh;
    FillRandomVector(fresh, kPasswordSecretSize);
    SslSecretVector32 block;
    SslVector16 check;
    ProtectWithPassword(fresh, block, check, new_password, kPasswordCheckText);
    // Failure of the random source or of the encryption shows only in these lengths.
    if (fresh.Length() != kPasswordSecretSize || block.Length() == 0) return false;
    // Sessions and kept client certificates used keys opened under the old
    // password.
    ClearCachedClientCertificates();
    if (HasPassword()) {
        SslSecretVector32 old_secret;
        if (UnprotectWithPassword(password_block_, password_check_, old_secret, old_password, kPasswordCheckText) !=
            UnprotectResult::kVerified)
            return false;
        SslSecretVector32 old_material;
        SslSecretVector32 new_material;
        // Personal keys are encrypted under password plus secret, not under the password alone, so
        // both sides need the joined form.
        old_material.Concat(old_password, old_secret);
        new_material.Concat(new_password, fresh);
        // Every key is encrypted again first; the entries change only when
        // all of them could be.
        struct Reencrypted {
            SslSecretVector16 key;
            SslVector16 check;
        };
        const int count = personal_.Count();
        // The array is matched to the list by position, so both passes must walk the same entries
        // in the same order. At least one element is allocated even for an empty list.
        std::unique_ptr<Reencrypted[]> keys(new (std::nothrow) Reencrypted[count > 0 ? count : 1]);
        if (!keys) return false;
        int index = 0;
        bool good = true;
        for (ListLink* link = personal_.First(); link && good; link = link->Next(), ++index) {
            auto* entry = static_cast<CertificateListEntry*>(link);
            SslSecretVector32 plain;
            good = UnprotectWithPassword(entry->encrypted_key, entry->key_check, plain, old_material,
                                         kKeyCheckText) == UnprotectResult::kVerified;
            if (good) ProtectWithPassword(plain, keys[index].key, keys[index].check, new_material, kKeyCheckText);
            // An empty result means the encryption failed; good then ends the loop before any
            // entry is touched.
            good = good && keys[index].key.Length() > 0;
        }
        if (good) {
            index = 0;
            for (ListLink* link = personal_.First(); link; link = link->Next(), ++index) {
                auto* entry = static_cast<CertificateListEntry*>(link);
                entry->encrypted_key.CopyFrom(keys[index].key);
                entry->key_check.CopyFrom(keys[index].check);
                // A deferred store records which entries need writing later. Entries already
                // marked otherwise keep their mark, so an earlier pending change is not
                // overwritten.
                if (deferred_ && entry->change == EntryChange::kUnchanged) entry->change = EntryChange::kChanged;
            }
            unlocked_.CopyFrom(new_material);
        }
        // After success the cache is rebuilt from the new material, since the old copy would no
        // longer open the keys. The plain copy is then cleared unless a hold is set.
        cache_time_ = GlobalSecurityClock();
        CacheKeyMaterial();
        ExpireCachedPassword();
        if (!good) return false;
    }
    // Reached only when the keys, if there were any, have been moved, so block and keys always
    // belong to the same secret.
    password_block_.CopyFrom(block);
    password_check_.CopyFrom(check);
    personal_file_version_ = kSecurityFilesVersion;
    if (deferred_) password_changed_ = true;
    else Save();
    return true;
}

// Converts a block sealed under the narrowed password to one sealed under the password as typed.
// True does not mean that the password is right: the caller still verifies it. password may be
// replaced by a newly typed one on the way.
bool SecurityStore::UpgradeOldPassword(SslByteVector& password) {
    for (;;) {
        SslSecretVector32 narrowed;
        NarrowPassword(password, narrowed);
        // When both forms are the same bytes, as with ASCII, the block opens with the typed
        // password and nothing needs converting.
        if (SslByteVector::Equals(narrowed, password)) return true;
        SslSecretVector32 secret;
        const UnprotectResult result =
            UnprotectWithPassword(password_block_, password_check_, secret, narrowed, kPasswordCheckText);
        if (result == UnprotectResult::kNoCipher) return false;
        if (result == UnprotectResult::kVerified) break;
        if (!PromptPassword(kPromptWrongPassword, password)) return false;
    }
    SslSecretVector32 narrowed;
    // Narrowed again because the copy inside the loop ended with it, and password may have been
    // retyped since.
    NarrowPassword(password, narrowed);
    if (!ChangePassword(narrowed, password)) return false;
    unlocked_.Resize(0);
    cache_time_ = 0;
    if (this == GlobalSecurityStore()) Save();
    else (void)CommitSecurityStore(*this);
    return true;
}

// With a password given, that alone encrypts the secret and the store's own password is neither
// asked for nor touched. Otherwise the store's key material is used, and created if need be. An
// empty check afterwards tells of failure.
bool SecurityStore::ProtectMailSecret(const SslByteVector& plaintext, SslByteVector& ciphertext, SslByteVector& check,
                                      const SslByteVector* password) {
    ciphertext.Resize(0);
    check.Resize(0);
    if (password) {
        ProtectWithPassword(plaintext, ciphertext, check, *password, kMailCheckText);
    } else {
        if (!ObtainOrCreatePassword()) return false;
        ProtectWithPassword(plaintext, ciphertext, check, unlocked_, kMailCheckText);
        ExpireCachedPassword();
    }
    return check.Length() > 0;
}

bool SecurityStore::UnprotectMailSecret(const SslByteVector& ciphertext, const SslByteVector& check,
                                        SslByteVector& plaintext, const SslByteVector* password) {
    plaintext.Resize(0);
    UnprotectResult result = UnprotectResult::kNotVerified;
    if (password) {
        result = UnprotectWithPassword(ciphertext, check, plaintext, *password, kMailCheckText);
    } else {
        // Nothing can have been encrypted under a store password that does not exist, so none is
        // created here.
        if (!ObtainPassword()) return false;
        result = UnprotectWithPassword(ciphertext, check, plaintext, unlocked_, kMailCheckText);
        ExpireCachedPassword();
    }
    if (result == UnprotectResult::kVerified) return true;
    // Output of an unverified decryption is not handed on.
    plaintext.Resize(0);
    return false;
}

// Keeps unlocked_ encrypted under a random key that lives only in the cipher object, so that the
// plain copy can be cleared between uses. Each call starts with a new key, and any failure leaves
// no cache at all, which means a prompt next time.
void SecurityStore::CacheKeyMaterial() {
    ForgetKeyMaterial();
    if (!GetTripleDesCipher() || unlocked_.Length() == 0) return;
    SslSecretVector32 random;
    FillRandomVector(random, kCacheKeySize + kCacheIvSize);
    if (random.Length() != kCacheKeySize + kCacheIvSize) return;
    // Two ciphers with the same key and IV are made: one encrypts here and is dropped, the other
    // is kept for decrypting in DecryptCachedKeyMaterial.
    std::unique_ptr<SslSymmetricCipher> encrypting(MakeCacheCipher(random.Data(), random.Data() + kCacheKeySize));
    cache_cipher_ = MakeCacheCipher(random.Data(), random.Data() + kCacheKeySize);
    cache_iv_.Assign(random.Data() + kCacheKeySize, kCacheIvSize);
    if (!encrypting || !cache_cipher_ || !CipherAll(*encrypting, false, unlocked_, cache_)) ForgetKeyMaterial();
}

// Leaves out empty when nothing is cached. The IV is set before every decryption because the same
// cipher object serves many calls. A cache that fails to decrypt is thrown away, so the next
// request falls back to the prompt.
void SecurityStore::DecryptCachedKeyMaterial(SslByteVector& out) {
    out.Resize(0);
    if (!cache_cipher_ || cache_.Length() == 0) return;
    (void)cache_cipher_->SetIv(cache_iv_.Data());
    if (!CipherAll(*cache_cipher_, true, cache_, out)) {
        ForgetKeyMaterial();
        out.Resize(0);
    }
}

// Drops the encrypted copy and its cipher only; a plain copy in unlocked_ stays, which
// CacheKeyMaterial relies on when it calls this first.
void SecurityStore::ForgetKeyMaterial() {
    delete cache_cipher_;
    cache_cipher_ = nullptr;
    cache_.Resize(0);
    cache_iv_.Resize(0);
}

// Ends each use of the key material, so unlocked_ must not be read after it. Policy 1 also drops
// the encrypted copy, which means a prompt every time; policy 2 drops it after the lifetime; other
// values keep it. While a hold is set nothing is cleared.
void SecurityStore::ExpireCachedPassword() {
    if (hold_) return;
    unlocked_.Resize(0);
    // With a lifetime of 5 minutes and cache_time_ at 1000, the limit is 1000 + 60 * 5 = 1300: the
    // copy survives at 1300 and goes at 1301.
    if (password_policy_ == 1) {
        ForgetKeyMaterial();
    } else if (password_policy_ == 2 && cache_time_ != 0 &&
               cache_time_ + 60u * static_cast<std::uint32_t>(LifetimeMinutes()) < GlobalSecurityClock()) {
        ForgetKeyMaterial();
        cache_time_ = 0;
    }
}

// Answers 1 when the key was added or the user gave no password, 0 when it could not be stored,
// and kStatusOutOfMemory when no entry could be allocated. The unique_ptr frees the entry on every
// early return.
int SecurityStore::AddPrivateKey(StoredKeyType type, std::uint32_t bits, const SslByteVector& key_der,
                                 const SslByteVector& key_identifier, const char16_t* site) {
    if (key_identifier.Length() == 0) return 0;
    std::unique_ptr<CertificateListEntry> entry(NewOrNull<CertificateListEntry>());
    if (!entry) return kStatusOutOfMemory;
    entry->key_type = type;
    entry->key_identifier.CopyFrom(key_identifier);
    if (Load(kLoadPersonal) < 0 || !personal_loaded_) return 0;
    // Without a password the key is not kept, but the request that made it
    // may still go out.
    if (!ObtainOrCreatePassword()) return 1;
    ProtectWithPassword(key_der, entry->encrypted_key, entry->key_check, unlocked_, kKeyCheckText);
    // Must follow the encryption, since it may empty unlocked_.
    ExpireCachedPassword();
    if (entry->encrypted_key.Length() == 0 || entry->key_check.Length() == 0) return 0;
    NameKey(bits, site, entry->name);
    AddEntry(true, entry.release());
    return 1;
}

bool SecurityStore::UnprotectPrivateKey(const SslByteVector& protected_key, const SslByteVector& check,
                                        SslPublicKey& key) {
    // The two failures are raised differently, so that a caller can tell a password that was not
    // obtained from a key that did not open.
    if (!ObtainPassword()) {
        key.Raise(kSslClassFatal, kSslUserCanceled);
        return false;
    }
    SslSecretVector32 plain;
    const UnprotectResult result = UnprotectWithPassword(protected_key, check, plain, unlocked_, kKeyCheckText);
    ExpireCachedPassword();
    if (result != UnprotectResult::kVerified) {
        key.Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    key.LoadPrivateKey(plain);
    return !key.IsRaised();
}

// Finds the personal entry behind a candidate and returns its certificate's public key object with
// the private key loaded; the caller takes it over. Null with an empty error means there was no
// candidate, while other failures fill in error.
SslPublicKey* SecurityStore::GetClientKey(const ClientCertificateCandidate* candidate, SslErrorPair& error) {
    error = SslErrorPair{};
    if (!candidate || !candidate->entry) return nullptr;
    // The entry is looked up again by key identifier and must still carry the same certificate, so
    // a candidate that no longer matches the list is refused.
    CertificateListEntry* entry = FindPersonalByKeyId(candidate->entry->key_identifier);
    if (!entry || !SslByteVector::Equals(entry->certificate, candidate->entry->certificate)) {
        error = SslErrorPair{kSslClassInternal, kSslInternalError};
        return nullptr;
    }
    SslCertificate* certificate = entry->Certificate();
    if (!certificate) {
        error = SslErrorPair{kSslClassInternal, kSslInternalError};
        return nullptr;
    }
    // Keys under this authority's certificates ask for the password at
    // every use.
    auto issued_by_posten = [](const SslCertificate& issued) {
        UniStringArray fields;
        try {
            issued.GetIssuerText(0, fields);
        } catch (int) {
            return false;
        }
        return fields.Count() > 0 && fields.GetConst(0).Text() &&
               std::u16string(fields.GetConst(0).Text()) == u"Posten (Norway Post) CA";
    };
    bool posten = issued_by_posten(*certificate);
    for (CertificateListEntry* node : candidate->chain)
        if (!posten && node && node->Certificate()) posten = issued_by_posten(*node->Certificate());
    // With both the plain and the encrypted copy gone, ObtainPassword inside UnprotectPrivateKey
    // has to prompt.
    if (posten) {
        unlocked_.Resize(0);
        ForgetKeyMaterial();
    }
    SslPublicKey* key = certificate->GetPublicKey(0);
    if (!key) {
        error = SslErrorPair{kSslClassInternal, kSslOutOfMemory};
        return nullptr;
    }
    if (!UnprotectPrivateKey(entry->encrypted_key, entry->key_check, *key)) {
        // The error is copied out before the key that carries it is deleted.
        error = key->Pair();
        delete key;
        return nullptr;
    }
    return key;
}

// Hands the remembered password from one store to another without a prompt. The source expires its
// own cache first, so material past its time is not carried over.
void SecurityStore::CarryCachedKeyMaterial(SecurityStore& from) {
    from.ExpireCachedPassword();
    SslSecretVector32 material;
    from.DecryptCachedKeyMaterial(material);
    if (material.Length() == 0) return;
    unlocked_.CopyFrom(material);
    CacheKeyMaterial();
    // Keeping the original time means the move does not extend the lifetime. The last call then
    // applies this store's own policy and clears the plain copy.
    cache_time_ = from.cache_time_;
    ExpireCachedPassword();
}

bool ChangeSecurityPassword(SecurityStore& store) {
    // A store with a password change still pending is refused, as is one whose personal list
    // cannot be loaded.
    if (store.Load(kLoadPersonal) < 0 || !store.PersonalLoaded() || store.PasswordChanged()) return false;
    const bool existing = store.HasPassword();
    SslSecretVector32 old_password;
    SslSecretVector32 new_password;
    return store.PromptPasswordChange(kPromptOldPassword, existing ? kPromptNewPassword : kPromptFirstPassword,
                                      kPromptConfirmPassword, old_password, new_password, existing) &&
           store.ChangePassword(old_password, new_password);
}

// Between this and ReleaseSecurityPassword, ExpireCachedPassword does nothing, so a series of
// operations needs at most one prompt. Releasing does not create a store when there is none.
void HoldSecurityPassword() {
    if (EnsureSecurityStore()) GlobalSecurityStore()->SetHold(true);
}

void ReleaseSecurityPassword() {
    if (SecurityStore* store = GlobalSecurityStore()) store->SetHold(false);
}

// Packs the check and the ciphertext, each behind a four-byte length. A check of 16 bytes and a
// ciphertext of 24 give 4 + 16 + 4 + 24 = 48 bytes.
bool ProtectMailPassword(const SslByteVector& secret, const SslByteVector* password, SslByteVector& buffer) {
    buffer.Resize(0);
    SslSecretVector32 ciphertext;
    SslVector16 check;
    if (!EnsureSecurityStore() ||
        !GlobalSecurityStore()->ProtectMailSecret(secret, ciphertext, check, password))
        return false;
    AppendLength(buffer, check.Length());
    buffer.Append(check);
    AppendLength(buffer, ciphertext.Length());
    buffer.Append(ciphertext);
    if (!buffer.IsRaised()) return true;
    buffer.Resize(0);
    return false;
}

bool UnprotectMailPassword(const SslByteVector& buffer, const SslByteVector* password, SslByteVector& secret) {
    secret.Resize(0);
    SslVector16 check;
    SslSecretVector32 ciphertext;
    std::uint32_t at = 0;
    // The parts are read in the order they were written, and bytes left over after the second make
    // the buffer invalid. All this is settled before the store is involved, so a malformed buffer
    // causes no prompt.
    return TakePart(buffer, at, check) && TakePart(buffer, at, ciphertext) && at == buffer.Length() &&
           EnsureSecurityStore() && GlobalSecurityStore()->UnprotectMailSecret(ciphertext, check, secret, password);
}

void ExpireSecurityPassword() {
    if (SecurityStore* store = GlobalSecurityStore()) store->ExpireCachedPassword();
}

}  // namespace velka
