/*
 * Encrypts secrets under key material such as a password and tells on decryption whether the same
 * material was used. The check value serves twice: as the salt from which KeyedCipher derives the
 * key, and as the proof, since UnprotectWithPassword decrypts first and then computes the check
 * again from the result. The cipher comes from the library's set-up, which must have run before.
 * Password entry goes through a replaceable function pointer.
 */
#include "security/store/password_protection.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/text/uni_string.h"
#include "core/text/utf8_codec.h"
#include "platform/dialogs/language_text.h"
#include "platform/dialogs/password_prompt.h"
#include "security/objects/message_digest.h"
#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/setup/ssl_library.h"

namespace velka {

namespace {

constexpr std::uint32_t kCheckSize = 8;
constexpr int kMd5Kind = 1;

// The platform's prompt with the language string; the entry becomes UTF-8.
bool PlatformPrompt(int text_id, SslByteVector& password) {
    password.Resize(0);
    std::u16string entry;
    if (!ShowPasswordPrompt(nullptr, LanguageString(text_id).c_str(), entry)) return false;
    const int count = static_cast<int>(entry.size());
    password.Resize(static_cast<std::uint32_t>(MeasureUtf8(entry.data(), count)));
    const bool taken = !password.IsRaised();
    if (taken && password.Length() > 0)
        (void)EncodeUtf8(entry.data(), count, reinterpret_cast<char*>(password.Data()),
                         static_cast<int>(password.Length()), nullptr);
    // Comes before the test of taken, so the typed text is wiped even when the output could not be
    // sized.
    WipeText(entry);
    if (!taken) password.Resize(0);
    return taken;
}

PasswordPrompt GlobalPasswordPrompt = PlatformPrompt;

// The order of the three inputs is part of the stored format: changed, it would make existing
// check values fail.
void ComputeCheck(const SslByteVector& key_material, const char* check_text, const SslByteVector& plaintext,
                  SslByteVector& check) {
    MessageDigest sha1(EVP_sha1());
    sha1.Reset();
    sha1.UpdateVector(key_material);
    sha1.UpdateString(check_text);
    sha1.UpdateVector(plaintext);
    SslVector16 digest;
    sha1.FinalToVector(digest);
    check.Resize(0);
    // SHA-1 gives 20 bytes, of which the first 8 are kept; a shorter digest leaves the check
    // empty, which the callers take as failure.
    if (digest.Length() >= kCheckSize) check.Assign(digest.Data(), kCheckSize);
}

// A fresh triple-DES cipher keyed from the key material and the salt.
std::unique_ptr<SslSymmetricCipher> KeyedCipher(const SslByteVector& key_material, const SslByteVector& salt) {
    // The cast holds because the set-up fills the triple-DES slot with an SslSymmetricCipher or
    // leaves it empty.
    auto* model = static_cast<SslSymmetricCipher*>(GetTripleDesCipher());
    if (!model) return nullptr;
    // The key goes into a new object, so the shared one in the slot is never keyed here.
    std::unique_ptr<SslSymmetricCipher> cipher(model->CreateNew());
    if (!cipher) return nullptr;
    cipher->SetPadding(kSslPaddingPkcs5);
    cipher->DeriveKeyFromPassword(kMd5Kind, key_material, salt, 1);
    if (cipher->IsRaised()) return nullptr;
    return cipher;
}

}  // namespace

void SetPasswordPrompt(PasswordPrompt prompt) { GlobalPasswordPrompt = prompt ? prompt : PlatformPrompt; }

bool PromptPassword(int text_id, SslByteVector& password) {
    password.Resize(0);
    if (GlobalPasswordPrompt(text_id, password)) return true;
    password.Resize(0);
    return false;
}

// A weak entry is asked for again until it is strong or cancelled. The confirmation is asked for
// once: a mismatch empties the password and answers false instead of starting over.
bool PromptNewPassword(int text_id, int confirmation_id, SslByteVector& password) {
    do {
        if (!PromptPassword(text_id, password)) return false;
    } while (!IsStrongPassword(password));
    SslSecretVector32 confirmation;
    if (PromptPassword(confirmation_id, confirmation) && SslByteVector::Equals(confirmation, password)) return true;
    password.Resize(0);
    return false;
}

void ProtectWithPassword(const SslByteVector& plaintext, SslByteVector& ciphertext, SslByteVector& check,
                         const SslByteVector& key_material, const char* check_text) {
    // The check has to be computed first, because it is the salt of the key.
    ComputeCheck(key_material, check_text, plaintext, check);
    std::unique_ptr<SslSymmetricCipher> cipher =
        check.Length() == kCheckSize ? KeyedCipher(key_material, check) : nullptr;
    if (!cipher || !CipherAll(*cipher, false, plaintext, ciphertext)) {
        ciphertext.Resize(0);
        check.Resize(0);
    }
}

UnprotectResult UnprotectWithPassword(const SslByteVector& ciphertext, const SslByteVector& check,
                                      SslByteVector& plaintext, const SslByteVector& key_material,
                                      const char* check_text) {
    plaintext.Resize(0);
    if (check.Length() < kCheckSize) return UnprotectResult::kNotVerified;
    std::unique_ptr<SslSymmetricCipher> cipher = KeyedCipher(key_material, check);
    if (!cipher) return UnprotectResult::kNoCipher;
    (void)CipherAll(*cipher, true, ciphertext, plaintext);
    SslVector16 computed;
    // The outcome of the decryption is not looked at: wrong key material shows here, as a check
    // that differs from the stored one.
    ComputeCheck(key_material, check_text, plaintext, computed);
    SslVector16 expected;
    expected.Assign(check.Data(), kCheckSize);
    return SslByteVector::Equals(computed, expected) ? UnprotectResult::kVerified : UnprotectResult::kNotVerified;
}

// Length counts UTF-16 units. "abc1" fails as too short, "abcdef" fails for having letters alone,
// and "abcde1" passes at its last character.
bool IsStrongPassword(const SslByteVector& password) {
    UniString text;
    if (password.Length() > 0 &&
        text.SetUtf8(reinterpret_cast<const char*>(password.Data()), static_cast<int>(password.Length())) < 0)
        return false;
    if (text.Length() < 6) return false;
    bool letter = false;
    bool other = false;
    for (int i = 0; i < text.Length(); ++i) {
        const char16_t c = text.Text()[i];
        if (c > 0xFF) return true;
        // Covers Latin-1: the multiplication and division signs (D7, F7) lie among the accented
        // letters but count as non-letters, while the ordinal signs and the micro sign (AA, BA,
        // B5) count as letters.
        const bool is_letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                               (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xB5 || c == 0xBA;
        (is_letter ? letter : other) = true;
        if (letter && other) return true;
    }
    return false;
}

}  // namespace velka
