// Handshake messages of the secure layer as a server sends them: the input is
// read message after message in fuzz-chosen pieces (with fuzz-chosen kinds of
// server key parameters and signature), and every valid message must write
// back exactly the body bytes it read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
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
    }
    return 0;
}
