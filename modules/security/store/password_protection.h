#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"

namespace velka {

// The fixed texts mixed into check values, so that a check made for one
// purpose never verifies for another. They must never change: files
// written with them stay readable only so.
inline constexpr char kPasswordCheckText[] = "Velka security password's block";  // 31 bytes
inline constexpr char kKeyCheckText[] = "Velka private key of a certificate"; // 34 bytes
inline constexpr char kMailCheckText[] = "Velka secret kept for other uses."; // 33 bytes

inline constexpr std::uint32_t kPasswordSecretSize = 128;

// Results of UnprotectWithPassword.
enum class UnprotectResult : int { kVerified = 0, kNotVerified = -1, kNoCipher = -2 };

// Encrypts plaintext with triple-DES (PKCS #5 padding) under a key and IV
// derived from the key material with MD5 and the check value as salt; the
// check value is the first 8 bytes of SHA-1(key material, check text,
// plaintext). Without a triple-DES cipher both outputs are empty.
void ProtectWithPassword(const SslByteVector& plaintext, SslByteVector& ciphertext, SslByteVector& check,
                         const SslByteVector& key_material, const char* check_text);
// The reverse; the plaintext is handed out also when it does not verify.
UnprotectResult UnprotectWithPassword(const SslByteVector& ciphertext, const SslByteVector& check,
                                      SslByteVector& plaintext, const SslByteVector& key_material,
                                      const char* check_text);

// The quality rule of a new password (UTF-8 bytes): at least 6 characters,
// and a letter together with a non-letter, or a character above U+00FF.
[[nodiscard]] bool IsStrongPassword(const SslByteVector& password);

// The password prompt: shows the language string and answers true with the
// entered text (UTF-8) or false when cancelled. The default is the
// platform's password dialog; tests may put their own answers in its place
// (null gives the dialog back).
using PasswordPrompt = bool (*)(int text_id, SslByteVector& password);
void SetPasswordPrompt(PasswordPrompt prompt);
// Prompts once; on cancel the output is emptied.
[[nodiscard]] bool PromptPassword(int text_id, SslByteVector& password);
// Prompts until the entry is strong, then for its confirmation; true only
// when both agree.
[[nodiscard]] bool PromptNewPassword(int text_id, int confirmation_id, SslByteVector& password);

// Language strings of the prompts.
inline constexpr int kPromptPassword = 21280;
inline constexpr int kPromptOldPassword = 21281;
inline constexpr int kPromptNewPassword = 21282;
inline constexpr int kPromptConfirmPassword = 21283;
inline constexpr int kPromptWrongPassword = 21284;
inline constexpr int kPasswordChangeFailed = 21285;
inline constexpr int kPromptFirstPassword = 21320;
inline constexpr int kPrivateKeyName = 21366;
inline constexpr int kPromptReplaceWeakPassword = 21388;

}  // namespace velka
