// Records of the secure layer as a peer sends them: the input is read record
// after record, in fuzz-chosen pieces, as SSL 2.0 records or as SSL 3.0 / TLS
// records (plaintext or protected), and every protected record is
// unprotected under fixed keys for a fuzz-chosen cipher and MAC of the suite
// table, with a fuzz-chosen byte budget. Nothing may be read past the
// fragment; a record read whole writes back the bytes it was read from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "fuzz_input.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl2_record.h"
#include "security/protocol/ssl3_record.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"

using namespace velka;

namespace {

constexpr int kMaxRecords = 32;

struct Algorithms {
    const EVP_CIPHER* (*cipher)();
    const EVP_MD* (*digest)();
};

// The cipher and digest pairs of the suite table.
const Algorithms kAlgorithms[] = {
    {nullptr, EVP_md5}, {nullptr, EVP_sha1},          {EVP_rc2_cbc, EVP_md5},     {EVP_rc4, EVP_md5},
    {EVP_des_cbc, EVP_sha1}, {EVP_rc4, EVP_sha1}, {EVP_des_ede3_cbc, EVP_sha1}, {EVP_aes_128_cbc, EVP_sha1},
    {EVP_aes_256_cbc, EVP_sha1}, {EVP_des_cbc, EVP_md5},
};
constexpr unsigned kAlgorithmCount = sizeof kAlgorithms / sizeof kAlgorithms[0];

std::unique_ptr<SslCipherState> MakeReadState(const Algorithms& algorithms, bool tls) {
    static const unsigned char kKeyBytes[64] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93, 0x23, 0x84, 0x62};
    auto state = std::make_unique<SslCipherState>();
    if (algorithms.cipher) {
        auto* cipher = new SslSymmetricCipher(algorithms.cipher());
        cipher->BeginDecrypt();
        (void)cipher->SetKey(kKeyBytes);
        if (cipher->GetIvLength()) (void)cipher->SetIv(kKeyBytes + 32);
        state->SetCipher(cipher);
    }
    SslMac* mac = tls ? static_cast<SslMac*>(new TlsMac()) : new Ssl3Mac();
    MessageDigest model(algorithms.digest());
    (void)mac->SetAlgorithm(&model);
    (void)mac->SetKey(kKeyBytes + 16, mac->GetSize());
    state->SetMac(mac);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool providers = LoadCryptoProviders();
    (void)providers;
    fuzz::FuzzInput input(data, size);
    // 0 SSL 2.0, 1 SSL 3.0 / TLS plaintext, 2 protected.
    const unsigned format = input.TakeChoice(2);
    const Algorithms& algorithms = kAlgorithms[input.TakeChoice(kAlgorithmCount - 1)];
    const bool tls = input.TakeFlag();
    const std::uint32_t budget = 1 + input.TakeChoice(255) * 64;
    const std::vector<std::uint8_t> choices = input.TakeChoices(4);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::vector<std::size_t> pieces = fuzz::PieceSizes(choices, bytes.size(), 301);
    std::unique_ptr<SslCipherState> state = MakeReadState(algorithms, tls);

    std::size_t offset = 0;
    std::size_t piece = 0;
    for (int n = 0; n < kMaxRecords && offset < bytes.size(); ++n) {
        std::unique_ptr<SslRecord> record;
        if (format == 0) record = std::make_unique<Ssl2Record>();
        else if (format == 1) record = std::make_unique<Ssl3Record>();
        else record = std::make_unique<Ssl3ProtectedRecord>();
        const std::size_t start = offset;
        do {
            const std::size_t length = std::min(pieces[piece % pieces.size()], bytes.size() - offset);
            ++piece;
            auto remaining = static_cast<std::uint32_t>(length);
            const unsigned char* from = bytes.data() + offset;
            const unsigned char* to = record->ReadFrom(from, remaining);
            if (to < from || static_cast<std::size_t>(to - from) != length - remaining) std::abort();
            offset += static_cast<std::size_t>(to - from);
            if (remaining != 0 && !record->IsComplete() && !record->IsRaised()) std::abort();
        } while (!record->IsComplete() && !record->IsRaised() && offset < bytes.size());
        if (record->IsRaised() || !record->IsComplete()) break;
        if (record->Length() > record->GetMaxFragment()) std::abort();

        std::vector<unsigned char> written(record->GetLength());
        unsigned char* end = record->WriteTo(written.data());
        if (record->GetContentType() != kSslContentUnknown) {
            if (end != written.data() + written.size() || offset - start != written.size()) std::abort();
            if (std::memcmp(written.data(), bytes.data() + start, written.size()) != 0) std::abort();
        }

        record->BeginUnprotect();
        std::unique_ptr<SslRecord> plain;
        for (std::uint32_t calls = 0; !plain && !record->IsRaised() && calls <= record->Length() + 1; ++calls)
            plain.reset(record->Unprotect(*state, budget));
        if (plain && plain->Length() > record->Length()) std::abort();
        // A failed record leaves the connection; the state is made again.
        if (record->IsRaised()) state = MakeReadState(algorithms, tls);
    }
    return 0;
}
