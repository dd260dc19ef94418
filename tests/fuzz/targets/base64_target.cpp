// Base64 bodies as messages and data: URLs bring them: any bytes decoded
// in pieces of sizes chosen by the input, each call given what the one
// before left unconsumed, must give what decoding the whole text at once
// gives; what was decoded encodes and decodes back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "netbase/encoding/base64.h"

using namespace velka;

namespace {

struct Decoded {
    std::string bytes;
    std::size_t consumed = 0;
    bool bad = false;
};

Decoded Decode(const std::string& text) {
    Decoded result;
    std::vector<unsigned char> out(Base64DecodedCapacity(text.size()) + 1);
    const std::size_t written = DecodeBase64(text.data(), text.size(), result.consumed, out.data(), result.bad);
    if (written > Base64DecodedCapacity(text.size()) || result.consumed > text.size()) std::abort();
    result.bytes.assign(reinterpret_cast<const char*>(out.data()), written);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> choices = input.TakeChoices(8);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::string text(bytes.begin(), bytes.end());

    const Decoded whole = Decode(text);
    Decoded streamed;
    std::string pending;
    std::size_t at = 0;
    for (std::size_t piece : fuzz::PieceSizes(choices, text.size(), 64)) {
        pending += text.substr(at, piece);
        at += piece;
        Decoded part = Decode(pending);
        streamed.bytes += part.bytes;
        streamed.consumed += part.consumed;
        streamed.bad = streamed.bad || part.bad;
        pending.erase(0, part.consumed);
    }
    if (streamed.bytes != whole.bytes || streamed.consumed != whole.consumed || streamed.bad != whole.bad) std::abort();

    std::string encoded(Base64EncodedCapacity(whole.bytes.size()), '\0');
    encoded.resize(EncodeBase64(reinterpret_cast<const unsigned char*>(whole.bytes.data()), whole.bytes.size(),
                                encoded.data()));
    const Decoded again = Decode(encoded);
    if (again.bytes != whole.bytes || again.consumed != encoded.size() || again.bad) std::abort();
    return 0;
}
