// ssl_crypto_benchmark [MEGABYTES]
//
// Hashes and encrypts MEGABYTES (default 256) of data in records of 16 KB,
// the largest SSL record, once through the secure layer's objects
// (DigestHandle over MessageDigest and KeyedDigest, SslSymmetricCipher) and
// once through the same libcrypto calls made directly, and reports both
// speeds and the ratio of the times; the objects should take at most 1.1
// times the direct calls. Each side runs five times in turn and its best
// time counts, so a busy machine disturbs the ratio less. Build it in a
// release build folder.
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "security/objects/crypto_library.h"
#include "security/objects/digest_handle.h"
#include "security/objects/digest_algorithm.h"
#include "security/objects/keyed_digest.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_symmetric_cipher.h"

namespace {

using namespace velka;

constexpr std::size_t kRecord = 16384;
constexpr int kRounds = 5;

// Each call covers all the records of a round, so the cost of going through std::function is
// spread thin, and both sides pay it alike.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two closures that do the same work by different routes. They refer to buffers in main, so they
// must not outlive it.
struct Side {
    std::function<void()> objects;
    std::function<void()> direct;
};

// A sink the compiler cannot see through, so the work is not dropped.
volatile unsigned char sink;

// A ratio above 1 means the objects are slower: 0.55 s against 0.50 s for 256 MB gives 465.5 and
// 512.0 MB/s and a ratio of 1.100.
void Report(const char* name, const Side& side, double megabytes) {
    double ours = 1e30;
    double theirs = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        ours = std::min(ours, Seconds(side.objects));
        theirs = std::min(theirs, Seconds(side.direct));
    }
    std::printf("%-12s objects %8.1f MB/s   libcrypto %8.1f MB/s   ratio %.3f\n", name, megabytes / ours,
                megabytes / theirs, ours / theirs);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 256;
    // Each megabyte makes 64 records, so the default of 256 gives 16,384. An argument of 0 or one
    // that is not a number gives none and ends in the usage message.
    const std::size_t records = megabytes * 1024 * 1024 / kRecord;
    // The providers must be loaded before any algorithm is used: in OpenSSL 3, RC4 comes from the
    // legacy provider, which is not loaded by default.
    if (records == 0 || !LoadCryptoProviders()) {
        std::fprintf(stderr, "usage: ssl_crypto_benchmark [MEGABYTES] (libcrypto's providers must load)\n");
        return 2;
    }
    std::vector<unsigned char> data(kRecord);
    // The factor 131 is odd, so every 256 bytes in a row hold each byte value once: 7, 138, 13 and
    // so on.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
    // EVP_EncryptUpdate may write up to one block less a byte beyond its input, so the output
    // buffer is larger than a record.
    std::vector<unsigned char> out(kRecord + 64);
    unsigned char digest[EVP_MAX_MD_SIZE];
    // HMAC takes the first 20 bytes; AES-128 and RC4 take 16, their key length in libcrypto.
    const unsigned char key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const unsigned char iv[16] = {};

    // Builds both sides for one digest. The method is captured by value because the parameter is
    // gone by the time Report runs the closures; the rest is captured by reference. Each closure
    // makes one digest over all the records, with set-up and final step inside the time.
    auto digest_side = [&](const EVP_MD* method) {
        return Side{
            [&, method] {
                // The model is declared before the handle that is given its address, so it is
                // destroyed after it.
                MessageDigest model(method);
                DigestHandle handle(&model);
                DigestAlgorithm& algorithm = handle.Algorithm();
                for (std::size_t r = 0; r < records; ++r) (void)algorithm.Update(data.data(), data.size());
                (void)algorithm.Final(digest);
                sink = digest[0];
            },
            [&, method] {
                EVP_MD_CTX* context = EVP_MD_CTX_new();
                EVP_DigestInit_ex(context, method, nullptr);
                for (std::size_t r = 0; r < records; ++r) EVP_DigestUpdate(context, data.data(), data.size());
                unsigned int size = 0;
                EVP_DigestFinal_ex(context, digest, &size);
                EVP_MD_CTX_free(context);
                sink = digest[0];
            }};
    };
    Report("MD5", digest_side(EVP_md5()), static_cast<double>(megabytes));
    Report("SHA-1", digest_side(EVP_sha1()), static_cast<double>(megabytes));

    Report("HMAC-SHA-1",
           Side{[&] {
                    KeyedDigest hmac(EVP_sha1());
                    (void)hmac.SetKey(key, 20);
                    for (std::size_t r = 0; r < records; ++r) (void)hmac.Update(data.data(), data.size());
                    (void)hmac.Final(digest);
                    sink = digest[0];
                },
                [&] {
                    EVP_MAC* mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
                    EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
                    // The digest is chosen by name through a parameter list that must finish with
                    // the end marker. A length of 0 lets libcrypto measure the string itself.
                    OSSL_PARAM params[] = {
                        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA1"), 0),
                        OSSL_PARAM_construct_end()};
                    EVP_MAC_init(context, key, 20, params);
                    for (std::size_t r = 0; r < records; ++r) EVP_MAC_update(context, data.data(), data.size());
                    std::size_t size = 0;
                    EVP_MAC_final(context, digest, &size, sizeof digest);
                    EVP_MAC_CTX_free(context);
                    EVP_MAC_free(mac);
                    sink = digest[0];
                }},
           static_cast<double>(megabytes));

    // Builds both sides for one cipher, capturing the method by value as digest_side does. No
    // final call is needed: a record is 1,024 whole AES blocks, so CBC holds nothing back.
    auto cipher_side = [&](const EVP_CIPHER* method) {
        return Side{
            [&, method] {
                SslSymmetricCipher cipher(method);
                cipher.BeginEncrypt();
                (void)cipher.SetKey(key);
                // AES in CBC mode has a 16-byte IV, while RC4 has none and skips this step.
                if (cipher.GetIvLength()) (void)cipher.SetIv(iv);
                std::size_t produced = 0;
                // Key and IV are set once, before the loop, so the records form one continuous
                // stream; each overwrites the output of the one before.
                for (std::size_t r = 0; r < records; ++r)
                    (void)cipher.EncryptUpdate(data.data(), data.size(), out.data(), produced, out.size());
                sink = out[0];
            },
            [&, method] {
                EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
                EVP_EncryptInit_ex(context, method, nullptr, key, EVP_CIPHER_get_iv_length(method) ? iv : nullptr);
                EVP_CIPHER_CTX_set_padding(context, 0);
                int produced = 0;
                for (std::size_t r = 0; r < records; ++r)
                    EVP_EncryptUpdate(context, out.data(), &produced, data.data(), static_cast<int>(data.size()));
                EVP_CIPHER_CTX_free(context);
                sink = out[0];
            }};
    };
    Report("AES-128-CBC", cipher_side(EVP_aes_128_cbc()), static_cast<double>(megabytes));
    Report("RC4", cipher_side(EVP_rc4()), static_cast<double>(megabytes));
    return 0;
}
