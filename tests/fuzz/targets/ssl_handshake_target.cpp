// Handshake messages of the secure layer as a server sends them: the input is
// read message after message in fuzz-chosen pieces (with fuzz-chosen kinds of
// server key parameters and signature), and every valid message must write
// back exactly the body bytes it read. A valid ServerKeyExchange has its
// signature checked under a fixed RSA key, and its RSA parameters copied.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

#include "fuzz_input.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_key_exchange_context.h"
#include "security/objects/ssl_message_body.h"

using namespace velka;

namespace {

constexpr int kMaxMessages = 64;

class ChosenKinds : public SslKeyExchangeContext {
public:
    ChosenKinds(int params, int signature) : params_(params), signature_(signature) {}
    int ServerKeyParamsKind() const override { return params_; }
    int SignatureKind() const override { return signature_; }

private:
    int params_;
    int signature_;
};

// The verification key and digest templates, made once.
struct Verification {
    Verification() : holder(EVP_RSA_gen(1024)), key(holder) {}
    ~Verification() { EVP_PKEY_free(holder); }
    Verification(const Verification&) = delete;
    Verification& operator=(const Verification&) = delete;
    EVP_PKEY* holder;
    SslPublicKey key;
    MessageDigest md5{EVP_md5()};
    MessageDigest sha1{EVP_sha1()};
};

void CheckServerKeyExchange(SslServerKeyExchange& body) {
    static const bool providers = LoadCryptoProviders();
    static Verification verification;
    (void)providers;
    body.SetVerification(&verification.key, &verification.md5, &verification.sha1);
    const SslVector16 random;
    if (body.VerifySignature(random, random, nullptr) && body.Signature().Kind() != 0) std::abort();
    SslRsaParams copy;
    body.CopyRsaParams(copy);
    if (body.RsaParams() && copy.GetLength() != body.RsaParams()->GetLength()) std::abort();
    verification.key.ClearError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const ChosenKinds kinds(static_cast<int>(input.TakeChoice(7)), static_cast<int>(input.TakeChoice(2)));
    const std::vector<std::uint8_t> choices = input.TakeChoices(4);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::vector<std::size_t> pieces = fuzz::PieceSizes(choices, bytes.size(), 97);

    std::size_t offset = 0;
    std::size_t piece = 0;
    for (int n = 0; n < kMaxMessages && offset < bytes.size(); ++n) {
        SslHandshakeMessage message;
        message.SetKeyExchangeContext(&kinds);
        const std::size_t start = offset;
        do {
            const std::size_t length = std::min(pieces[piece % pieces.size()], bytes.size() - offset);
            ++piece;
            auto remaining = static_cast<std::uint32_t>(length);
            const unsigned char* from = bytes.data() + offset;
            const unsigned char* to = message.ReadFrom(from, remaining);
            if (to < from || static_cast<std::size_t>(to - from) != length - remaining) std::abort();
            offset += static_cast<std::size_t>(to - from);
            if (remaining != 0 && !message.IsComplete() && !message.IsRaised()) std::abort();
        } while (!message.IsComplete() && !message.IsRaised() && offset < bytes.size());
        if (message.IsRaised() || !message.IsComplete()) break;
        if (!message.IsValid(nullptr)) continue;

        // The type byte and the body as read (the length field may differ:
        // a list's own prefix can carry its body past the declared length).
        std::vector<unsigned char> written(message.GetLength());
        if (message.WriteTo(written.data()) != written.data() + written.size()) std::abort();
        if (offset - start != written.size() || written[0] != bytes[start]) std::abort();
        if (std::memcmp(written.data() + 4, bytes.data() + start + 4, written.size() - 4) != 0) std::abort();
        if (message.GetType() == SslHandshakeType::kServerKeyExchange)
            CheckServerKeyExchange(*message.GetServerKeyExchangeBody());
    }
    return 0;
}
