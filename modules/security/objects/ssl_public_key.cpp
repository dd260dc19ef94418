/*
 * Wraps a libcrypto key as a cipher that encrypts, decrypts, signs and verifies with RSA. The key
 * exists twice: holder_ is what libcrypto works with, and numbers_ keeps the RSA integers for
 * component access and block sizes. TakeHolder refreshes the numbers from a holder, while
 * SetNumber changes one number and has RebuildHolder make a new holder, so the two must be changed
 * through these methods. The operations meet in RunRsa, and use_private_key_ selects which half of
 * the key they use.
 */
#include "security/objects/ssl_public_key.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

// The names under which libcrypto keeps the RSA numbers, in Number order.
const char* const kNumberNames[] = {
    OSSL_PKEY_PARAM_RSA_N,       OSSL_PKEY_PARAM_RSA_E,       OSSL_PKEY_PARAM_RSA_D,
    OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1,
};

// The input block of an RSA key is the modulus less the 11 bytes of PKCS #1
// padding; a DSA key signs the 20 bytes of a SHA-1 value.
constexpr std::uint32_t kPkcs1Overhead = 11;
constexpr std::uint32_t kDsaInputBlock = 20;

// A zero counts as missing, because BN_new yields zero and the kind constructor uses such numbers
// as placeholders until the real ones are set.
bool IsUsable(const BIGNUM* number) { return number && !BN_is_zero(number); }

// A buffer that is wiped when it goes (decrypted blocks hold secrets).
class WipedBuffer {
public:
    explicit WipedBuffer(std::size_t size) : bytes_(size) {}
    ~WipedBuffer() { WipeBytes(bytes_.data(), bytes_.size()); }
    unsigned char* data() { return bytes_.data(); }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace

// libcrypto has several ids for RSA and for DSA, which are folded into one kind each. Other key
// types, such as elliptic curve keys, become kNone.
SslCipherKind KeyKindOf(int key_type) {
    switch (key_type) {
        case EVP_PKEY_RSA:
        case EVP_PKEY_RSA2:
            return SslCipherKind::kRsa;
        case EVP_PKEY_DH:
            return SslCipherKind::kDh;
        case EVP_PKEY_DSA:
        case EVP_PKEY_DSA2:
        case EVP_PKEY_DSA3:
            return SslCipherKind::kDsa;
        default:
            return SslCipherKind::kNone;
    }
}

SslPublicKey::SslPublicKey(EVP_PKEY* holder) {
    // The extra reference is the one TakeHolder takes over, so the caller keeps its own and must
    // still release it.
    if (!holder || EVP_PKEY_up_ref(holder) != 1) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    TakeHolder(holder);
}

SslPublicKey::SslPublicKey(SslCipherKind kind) {
    holder_ = EVP_PKEY_new();
    if (!holder_) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // Only an RSA key can be started empty and filled number by number; for another kind the
    // object stays in error with its kind unset here.
    if (kind != SslCipherKind::kRsa) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    kind_ = kind;
    padding_ = kSslPaddingPkcs1;
    // The primes and the coefficient are not created here; SetNumber allocates them when they are
    // given.
    for (Number number : {kModulus, kPublicExponent, kPrivateExponent}) {
        numbers_[number] = BN_new();
        if (!numbers_[number]) Raise(kSslClassInternal, kSslInternalError);
    }
}

// The base is default-constructed, so its state is not taken from the source. The holder and the
// numbers are duplicated, not shared, and later changes to one key do not reach the other.
SslPublicKey::SslPublicKey(const SslPublicKey& source)
    : SslCipher(), use_private_key_(source.use_private_key_), kind_(source.kind_) {
    padding_ = kind_ == SslCipherKind::kRsa ? kSslPaddingPkcs1 : source.padding_;
    holder_ = source.holder_ ? EVP_PKEY_dup(source.holder_) : nullptr;
    bool copied = holder_ != nullptr;
    for (int i = 0; i < kNumberCount; ++i) {
        // A missing number is normal, as with the private ones of a public key, and does not count
        // as a failed copy.
        if (!source.numbers_[i]) continue;
        numbers_[i] = BN_dup(source.numbers_[i]);
        if (!numbers_[i]) copied = false;
    }
    if (!copied) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslInternalError);
    }
}

SslPublicKey::~SslPublicKey() {
    EVP_PKEY_free(holder_);
    FreeNumbers();
}

void SslPublicKey::FreeNumbers() {
    for (BIGNUM*& number : numbers_) {
        // BN_clear_free accepts null and wipes the digits first, which matters for the private
        // numbers.
        BN_clear_free(number);
        number = nullptr;
    }
}

// Takes ownership of the given reference and releases the old holder. The kind is derived anew, so
// loading a key can turn an RSA object into one of another kind.
void SslPublicKey::TakeHolder(EVP_PKEY* holder) {
    EVP_PKEY_free(holder_);
    holder_ = holder;
    kind_ = KeyKindOf(EVP_PKEY_get_base_id(holder_));
    if (kind_ == SslCipherKind::kRsa) padding_ = kSslPaddingPkcs1;
    ReadNumbers();
}

void SslPublicKey::ReadNumbers() {
    // The slots must be null before the loop: EVP_PKEY_get_bn_param allocates a number for a null
    // slot but writes into an existing one.
    FreeNumbers();
    if (kind_ != SslCipherKind::kRsa) return;
    for (int i = 0; i < kNumberCount; ++i) (void)EVP_PKEY_get_bn_param(holder_, kNumberNames[i], &numbers_[i]);
    // A public key has no private numbers: asking for them is no error.
    DrainCryptoLibraryErrors();
}

// Makes a new holder from the numbers set so far. Without both modulus and public exponent it
// returns quietly, so the components can arrive one at a time: the first leaves the holder alone,
// the second yields a public key, and a private exponent turns it into a key pair. The primes are
// used only when both are there along with the private exponent.
void SslPublicKey::RebuildHolder() {
    if (!IsUsable(numbers_[kModulus]) || !IsUsable(numbers_[kPublicExponent])) return;
    const bool has_private = IsUsable(numbers_[kPrivateExponent]);
    const bool has_primes = has_private && IsUsable(numbers_[kPrime1]) && IsUsable(numbers_[kPrime2]);
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    BN_CTX* scratch = BN_CTX_new();
    BIGNUM* exponent1 = nullptr;
    BIGNUM* exponent2 = nullptr;
    BIGNUM* coefficient = nullptr;
    bool built = builder && scratch;
    for (Number number : {kModulus, kPublicExponent}) {
        built = built && OSSL_PARAM_BLD_push_BN(builder, kNumberNames[number], numbers_[number]) == 1;
    }
    if (has_private)
        built = built && OSSL_PARAM_BLD_push_BN(builder, kNumberNames[kPrivateExponent], numbers_[kPrivateExponent]);
    if (has_primes && built) {
        // The CRT exponents follow from d and the primes; the coefficient too
        // when it is missing.
        exponent1 = BN_new();
        exponent2 = BN_new();
        BIGNUM* less_one = BN_new();
        // less_one serves first as prime1 - 1, then as prime2 - 1. With primes 11 and 5 and d =
        // 27, exponent1 is 27 mod 10 = 7, exponent2 is 27 mod 4 = 3, and the coefficient, the
        // inverse of 5 modulo 11, is 9.
        built = exponent1 && exponent2 && less_one && BN_copy(less_one, numbers_[kPrime1]) &&
                BN_sub_word(less_one, 1) && BN_mod(exponent1, numbers_[kPrivateExponent], less_one, scratch) &&
                BN_copy(less_one, numbers_[kPrime2]) && BN_sub_word(less_one, 1) &&
                BN_mod(exponent2, numbers_[kPrivateExponent], less_one, scratch);
        BN_free(less_one);
        const BIGNUM* given = numbers_[kCoefficient];
        if (built && !IsUsable(given)) {
            coefficient = BN_mod_inverse(nullptr, numbers_[kPrime2], numbers_[kPrime1], scratch);
            built = coefficient != nullptr;
        }
        built = built && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_FACTOR1, numbers_[kPrime1]) &&
                OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_FACTOR2, numbers_[kPrime2]) &&
                OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_EXPONENT1, exponent1) &&
                OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_EXPONENT2, exponent2) &&
                OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_COEFFICIENT1,
                                       IsUsable(given) ? given : coefficient);
    }
    // The builder only refers to the pushed numbers until this call copies them out, so none of
    // them may be freed earlier.
    OSSL_PARAM* params = built ? OSSL_PARAM_BLD_to_param(builder) : nullptr;
    EVP_PKEY_CTX* context = params ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
    EVP_PKEY* made = nullptr;
    const bool done = context && EVP_PKEY_fromdata_init(context) == 1 &&
                      EVP_PKEY_fromdata(context, &made, has_private ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                                        params) == 1;
    // Success and failure share this cleanup; the free functions accept null, so steps that were
    // not reached need no special case.
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    BN_clear_free(exponent1);
    BN_clear_free(exponent2);
    BN_clear_free(coefficient);
    BN_CTX_free(scratch);
    if (!done) {
        EVP_PKEY_free(made);
        if (!CheckCryptoLibraryErrors(*this)) Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    // The old holder is released only once its replacement exists; after a failed build the
    // earlier one stays in use.
    EVP_PKEY_free(holder_);
    holder_ = made;
}

void SslPublicKey::SetNumber(Number number, const SslByteVector& vector) {
    if (kind_ != SslCipherKind::kRsa) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    // The bytes are read as a big-endian unsigned integer. An existing number is overwritten in
    // place and a null slot gets a new one, which is why the result is stored back.
    BIGNUM* value = BN_bin2bn(vector.Data(), static_cast<int>(vector.Length()), numbers_[number]);
    if (!value) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    numbers_[number] = value;
    RebuildHolder();
}

void SslPublicKey::GetNumber(Number number, SslByteVector& vector) const {
    const BIGNUM* value = kind_ == SslCipherKind::kRsa ? numbers_[number] : nullptr;
    if (!value) {
        vector.Resize(0);
        return;
    }
    // The size is the shortest encoding without leading zeros: an exponent of 65537 gives the
    // three bytes 1, 0, 1.
    const auto size = static_cast<std::uint32_t>(BN_num_bytes(value));
    vector.Resize(size);
    // Resize may not reach the wanted size; writing the number then would run past the vector.
    if (vector.Length() != size) return;
    if (size) (void)BN_bn2bin(value, vector.Data());
}

std::uint32_t SslPublicKey::NumberSize(Number number) const {
    const BIGNUM* value = kind_ == SslCipherKind::kRsa ? numbers_[number] : nullptr;
    return value ? static_cast<std::uint32_t>(BN_num_bytes(value)) : 0;
}

// Index 0 is the modulus and 1 the public exponent, matching the order of kNumberNames.
void SslPublicKey::SetPublicComponent(int index, const SslByteVector& vector) {
    if (index < 0 || index >= 2) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    SetNumber(static_cast<Number>(kModulus + index), vector);
}

// Indexes 0 to 3 are the private exponent, the two primes and the coefficient. Each accepted call
// may rebuild the holder.
void SslPublicKey::SetPrivateComponent(int index, const SslByteVector& vector) {
    if (index < 0 || index >= 4) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    SetNumber(static_cast<Number>(kPrivateExponent + index), vector);
}

void SslPublicKey::GetPublicComponent(int index, SslByteVector& vector) const {
    if (index < 0 || index >= 2) vector.Resize(0);
    else GetNumber(static_cast<Number>(kModulus + index), vector);
}

void SslPublicKey::GetPrivateComponent(int index, SslByteVector& vector) const {
    if (index < 0 || index >= 4) vector.Resize(0);
    else GetNumber(static_cast<Number>(kPrivateExponent + index), vector);
}

std::uint32_t SslPublicKey::GetPublicComponentSize(int index) const {
    return index >= 0 && index < 2 ? NumberSize(static_cast<Number>(kModulus + index)) : 0;
}

std::uint32_t SslPublicKey::GetPrivateComponentSize(int index) const {
    return index >= 0 && index < 4 ? NumberSize(static_cast<Number>(kPrivateExponent + index)) : 0;
}

std::uint32_t SslPublicKey::ModulusBytes() const {
    return kind_ == SslCipherKind::kRsa ? NumberSize(kModulus) : 0;
}

std::uint32_t SslPublicKey::GetInputBlockSize() const {
    // A 2048-bit key has a 256-byte modulus and takes 245 bytes of input. The comparison keeps a
    // modulus of 11 bytes or fewer from wrapping around in the unsigned subtraction.
    if (kind_ == SslCipherKind::kRsa) return ModulusBytes() > kPkcs1Overhead ? ModulusBytes() - kPkcs1Overhead : 0;
    return kind_ == SslCipherKind::kDsa ? kDsaInputBlock : 0;
}

std::uint32_t SslPublicKey::GetOutputBlockSize() const {
    return ModulusBytes();
}

std::uint32_t SslPublicKey::GetBits() const {
    if (kind_ == SslCipherKind::kRsa) return numbers_[kModulus] ? static_cast<std::uint32_t>(BN_num_bits(numbers_[kModulus])) : 0;
    if (kind_ == SslCipherKind::kDsa && holder_) return static_cast<std::uint32_t>(EVP_PKEY_get_bits(holder_));
    return 0;
}

// The output size is 0 for keys other than RSA, so only an RSA key with a modulus longer than the
// padding passes.
void SslPublicKey::CheckBlockSizes() {
    if (GetInputBlockSize() == 0 || GetOutputBlockSize() == 0) Raise(kSslClassFatal, kSslInternalError);
}

// Runs one libcrypto operation on the holder and answers the bytes written, or 0 after a failure.
// The operation and init functions must belong together, and result must have room for
// ModulusBytes, the capacity announced in size. No digest is set on the context, so a signature
// covers the input as given, without a digest identifier around it.
std::size_t SslPublicKey::RunRsa(
    int (*operation)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*, std::size_t),
    int (*init)(EVP_PKEY_CTX*), int padding, const unsigned char* input, std::size_t length, unsigned char* result) {
    EVP_PKEY_CTX* context = holder_ ? EVP_PKEY_CTX_new_from_pkey(nullptr, holder_, nullptr) : nullptr;
    std::size_t size = ModulusBytes();
    const bool done = context && init(context) == 1 && EVP_PKEY_CTX_set_rsa_padding(context, padding) == 1 &&
                      operation(context, result, &size, input, length) == 1;
    EVP_PKEY_CTX_free(context);
    if (!done) {
        if (!CheckCryptoLibraryErrors(*this)) Raise(kSslClassInternal, kSslInternalError);
        return 0;
    }
    return size;
}

// Handles one RSA block per call and needs room for a full modulus, since the result is that long
// however short the input is.
unsigned char* SslPublicKey::EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                           std::size_t& produced, std::size_t capacity) {
    produced = 0;
    const std::uint32_t modulus = ModulusBytes();
    if (modulus == 0 || capacity < modulus) {
        Raise(kSslClassFatal, kSslInternalError);
        return output;
    }
    // Using the private key here means signing, always with PKCS #1 padding; only public
    // encryption follows padding_.
    produced = use_private_key_
                   ? RunRsa(EVP_PKEY_sign, EVP_PKEY_sign_init, RSA_PKCS1_PADDING, input, length, output)
                   : RunRsa(EVP_PKEY_encrypt, EVP_PKEY_encrypt_init, padding_, input, length, output);
    return output;
}

// The counterpart of EncryptUpdate: the private key decrypts what the public key encrypted, and
// the public key recovers what the private key signed.
unsigned char* SslPublicKey::DecryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                           std::size_t& produced, std::size_t capacity) {
    produced = 0;
    const std::uint32_t block = GetInputBlockSize();
    // The caller needs room only for the largest payload, the modulus less the padding, and not
    // for the whole modulus.
    if (block == 0 || capacity < block) {
        Raise(kSslClassFatal, kSslInternalError);
        return output;
    }
    // libcrypto wants room for a whole modulus; the result is copied out.
    WipedBuffer result(ModulusBytes());
    const std::size_t size =
        use_private_key_
            ? RunRsa(EVP_PKEY_decrypt, EVP_PKEY_decrypt_init, RSA_PKCS1_PADDING, input, length, result.data())
            : RunRsa(EVP_PKEY_verify_recover, EVP_PKEY_verify_recover_init, RSA_PKCS1_PADDING, input, length,
                     result.data());
    if (size > capacity) {
        Raise(kSslClassFatal, kSslInternalError);
        return output;
    }
    // After a failed operation size is 0, so the output is left untouched and produced is 0.
    if (size) std::memcpy(output, result.data(), size);
    produced = size;
    return output;
}

unsigned char* SslPublicKey::EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t /*capacity*/) {
    // Blocks are finished within each update, so nothing is left to flush.
    produced = 0;
    return output;
}

unsigned char* SslPublicKey::DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t /*capacity*/) {
    produced = 0;
    return output;
}

unsigned char* SslPublicKey::Sign(const unsigned char* input, std::size_t length, unsigned char* output,
                                  std::size_t& produced, std::size_t capacity) {
    // The choice of key half stays set after the call, so later encrypt and decrypt calls on this
    // object use the private key until it is changed.
    use_private_key_ = true;
    return EncryptUpdate(input, length, output, produced, capacity);
}

// Recovers the signed bytes with the public key and compares them with the expected ones, which
// the caller must pass in the form that was signed. It switches the object to the public key even
// when it answers false early.
bool SslPublicKey::Verify(const unsigned char* expected, std::size_t expected_length, const unsigned char* signature,
                          std::size_t signature_length) {
    use_private_key_ = false;
    if (kind_ != SslCipherKind::kRsa || !signature || signature_length == 0) return false;
    // At least a modulus of room is provided, so a short signature does not fail the capacity
    // check of DecryptUpdate.
    std::vector<unsigned char> recovered(std::max<std::size_t>(signature_length, ModulusBytes()));
    std::size_t produced = 0;
    (void)DecryptUpdate(signature, signature_length, recovered.data(), produced, recovered.size());
    // Equal lengths are required before memcmp, which keeps it inside the recovered bytes; an
    // empty expected value does not verify.
    if (produced == 0 || produced != expected_length) return false;
    return std::memcmp(recovered.data(), expected, expected_length) == 0;
}

SslPublicKey* SslPublicKey::CreateNew() const {
    return NewOrNull<SslPublicKey>(kind_);
}

SslPublicKey* SslPublicKey::Clone() const {
    return NewOrNull<SslPublicKey>(*this);
}

void SslPublicKey::LoadPrivateKey(const SslByteVector& der) {
    // d2i_AutoPrivateKey advances the pointer it is given, so it gets a local one. It also detects
    // the key type from the DER data, so the kind may change.
    const unsigned char* bytes = der.Data();
    EVP_PKEY* loaded = der.Length() ? d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(der.Length())) : nullptr;
    if (!loaded) {
        // An empty vector or undecodable data leaves the present key in place and raises an error.
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    TakeHolder(loaded);
}

SslPublicKey* PublicKeyFromCertificate(X509* certificate) {
    // The certificate only lends its key; the constructor adds a reference, so the new object
    // stays usable after the certificate is freed.
    EVP_PKEY* holder = certificate ? X509_get0_pubkey(certificate) : nullptr;
    // Drained even on success, so that leftovers from decoding are not taken for the failure of a
    // later operation.
    DrainCryptoLibraryErrors();
    return holder ? NewOrNull<SslPublicKey>(holder) : nullptr;
}

}  // namespace velka
