#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "security/objects/ssl_cipher.h"

namespace velka {

class SslByteVector;

// A public or private key over libcrypto's key holder: RSA keys encrypt,
// decrypt, sign and verify one block per call; DH and DSA keys are
// recognised by kind. The RSA numbers are kept beside the holder, so a key
// can be built number by number (the stored keys are); the holder is made
// again from them whenever the modulus and the public exponent are known.
class SslPublicKey : public SslCipher {
public:
    // Takes a reference on the holder; null raises (511, 80).
    explicit SslPublicKey(EVP_PKEY* holder);
    // A new empty key of the kind; only RSA is supported (others: (511, 80)).
    explicit SslPublicKey(SslCipherKind kind);
    // A copy of the key with its numbers and use-private-key flag.
    explicit SslPublicKey(const SslPublicKey& source);
    ~SslPublicKey() override;

    [[nodiscard]] bool IsBlockOriented() const override { return true; }
    [[nodiscard]] SslCipherKind GetKind() const override { return kind_; }
    // (2, 80) when either block size is 0.
    void BeginEncrypt() override { CheckBlockSizes(); }
    // One RSA block: with the use-private-key flag a PKCS #1 type-1 block
    // under the private key, else encryption under the public key with the
    // padding mode. The capacity must hold the modulus, else (2, 80).
    unsigned char* EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override;
    unsigned char* EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) override;
    void BeginDecrypt() override { CheckBlockSizes(); }
    // One RSA block (PKCS #1): under the private key with the flag, else
    // recovered under the public key. The capacity must hold the input block
    // size, else (2, 80); a longer result also raises (2, 80).
    unsigned char* DecryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override;
    unsigned char* DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) override;
    // Modulus bytes - 11 for RSA, 20 for DSA, else 0.
    [[nodiscard]] std::uint32_t GetInputBlockSize() const override;
    // Modulus bytes for RSA, else 0.
    [[nodiscard]] std::uint32_t GetOutputBlockSize() const override;

    void SetUsePrivateKey(bool use) { use_private_key_ = use; }
    [[nodiscard]] bool GetUsePrivateKey() const { return use_private_key_; }
    // Signs the bytes (a DigestInfo, or the concatenated hashes) with the
    // private key; the flag stays set.
    unsigned char* Sign(const unsigned char* input, std::size_t length, unsigned char* output,
                        std::size_t& produced, std::size_t capacity);
    // True when the signature recovers under the public key to exactly the
    // expected bytes; the flag stays cleared.
    [[nodiscard]] bool Verify(const unsigned char* expected, std::size_t expected_length,
                              const unsigned char* signature, std::size_t signature_length);
    // Key size in bits for RSA and DSA, else 0.
    [[nodiscard]] std::uint32_t GetBits() const;

    // RSA numbers: public 0 modulus, 1 public exponent; private 0 private
    // exponent, 1 and 2 the primes, 3 the CRT coefficient. Sizes are byte
    // lengths, 0 for an index out of range or a key that is not RSA.
    [[nodiscard]] int GetPublicComponentCount() const { return kind_ == SslCipherKind::kRsa ? 2 : 0; }
    [[nodiscard]] int GetPrivateComponentCount() const { return kind_ == SslCipherKind::kRsa ? 4 : 0; }
    [[nodiscard]] std::uint32_t GetPublicComponentSize(int index) const;
    [[nodiscard]] std::uint32_t GetPrivateComponentSize(int index) const;
    // Replace a number with the vector's big-endian bytes; an index out of
    // range or a failure raises (511, 80).
    void SetPublicComponent(int index, const SslByteVector& vector);
    void SetPrivateComponent(int index, const SslByteVector& vector);
    // The number's big-endian bytes; empty when it is missing.
    void GetPublicComponent(int index, SslByteVector& vector) const;
    void GetPrivateComponent(int index, SslByteVector& vector) const;

    // A new empty key of the same kind, or a copy; null when memory is short.
    [[nodiscard]] SslPublicKey* CreateNew() const;
    [[nodiscard]] SslPublicKey* Clone() const;
    // Replaces the key by the DER private key (PKCS #1 or PKCS #8); on
    // failure the key stays and (511, 80) is raised.
    void LoadPrivateKey(const SslByteVector& der);

    // The holder, for the certificate and store code (not handed over).
    [[nodiscard]] EVP_PKEY* Holder() const { return holder_; }

private:
    // The numbers in the order public 0, 1 and private 0 to 3.
    enum Number { kModulus, kPublicExponent, kPrivateExponent, kPrime1, kPrime2, kCoefficient, kNumberCount };

    void TakeHolder(EVP_PKEY* holder);
    void ReadNumbers();
    void FreeNumbers();
    // Makes the holder from the numbers when modulus and exponent are known.
    void RebuildHolder();
    void SetNumber(Number number, const SslByteVector& vector);
    void GetNumber(Number number, SslByteVector& vector) const;
    [[nodiscard]] std::uint32_t NumberSize(Number number) const;
    [[nodiscard]] std::uint32_t ModulusBytes() const;
    void CheckBlockSizes();
    // Runs one RSA operation into a buffer of the modulus size; answers its
    // length, 0 after raising the error.
    std::size_t RunRsa(int (*operation)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*, std::size_t),
                       int (*init)(EVP_PKEY_CTX*), int padding, const unsigned char* input, std::size_t length,
                       unsigned char* result);

    EVP_PKEY* holder_ = nullptr;
    bool use_private_key_ = false;
    SslCipherKind kind_ = SslCipherKind::kNone;
    BIGNUM* numbers_[kNumberCount] = {};
};

// A new key holding the certificate's public key, or null.
[[nodiscard]] SslPublicKey* PublicKeyFromCertificate(X509* certificate);

// The kind of a libcrypto key type (RSA, DH, DSA), or kNone.
[[nodiscard]] SslCipherKind KeyKindOf(int key_type);

}  // namespace velka
