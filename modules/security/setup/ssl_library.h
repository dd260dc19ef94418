#pragma once

namespace velka {

class DigestAlgorithm;
class SslCertificate;
class SslCipher;
class SslPublicKey;

// Cipher slots of the library set-up: 0 no encryption, 1 RC4, 2 RC2-CBC,
// 3 DES-CBC, 4 triple-DES-CBC, 6 AES-128-CBC, 7 AES-256-CBC; slots 5 and 8
// to 11 hold no-encryption ciphers. A slot whose method libcrypto does not
// offer stays empty, and the suites that need it are not available.
inline constexpr int kCipherSlotCount = 12;
// Digest slots: 1 MD5, 2 SHA-1.
inline constexpr int kDigestSlotMd5 = 1;
inline constexpr int kDigestSlotSha1 = 2;

// Sets the library up once: providers, the cipher and digest objects, the
// RSA key object and the certificate factory; later calls answer true at
// once. Throws a status when a step fails.
bool InitSslLibrary();
// InitSslLibrary; on failure everything is shut down again and false is
// answered. Called before any use of the security code.
bool EnsureSslLibrary();
// Deletes the library's objects and the shared certificate store.
void ShutdownSslLibrary();
[[nodiscard]] bool IsSslLibraryInitialised();

// The objects of the set-up (null outside it or for an empty slot).
[[nodiscard]] SslCipher* GetCipherSlot(int slot);
[[nodiscard]] SslCipher* GetTripleDesCipher();
[[nodiscard]] DigestAlgorithm* GetDigestSlot(int slot);
[[nodiscard]] SslCertificate* GetCertificateFactory();
[[nodiscard]] SslPublicKey* GetRsaKeyObject();

}  // namespace velka
