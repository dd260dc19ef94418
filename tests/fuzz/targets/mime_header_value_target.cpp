// Mail and news header values as messages bring them: encoded words of any
// charset, raw 8-bit and ISO-2022 text, quoted strings, comments and
// addresses, decoded for display with the flags and default charset chosen
// by the input. The output must hold no control character but white space:
// every other one is shown escaped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "network/mime/header_value_decoding.h"

using namespace velka;

namespace {

const char* const kDefaults[] = {nullptr, "", "iso-8859-1", "utf-8", "shift_jis", "windows-1251", "x-unknown"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    HeaderValueContext context;
    context.top_level = !input.TakeFlag();
    context.structured = input.TakeFlag();
    context.address = input.TakeFlag();
    context.default_charset = kDefaults[input.TakeChoice(6)];
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::string value(bytes.begin(), bytes.end());
    std::u16string out;
    const char* position = value.data();
    if (DecodeHeaderValue(out, position, static_cast<int>(value.size()), context) < 0) return 0;
    if (position != value.data() + value.size()) {
        std::fprintf(stderr, "header value: the position did not reach the end\n");
        std::abort();
    }
    for (char16_t c : out) {
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 127) {
            std::fprintf(stderr, "header value: control character %d left unescaped\n", c);
            std::abort();
        }
    }
    return 0;
}
