// Name patterns of server certificates: the pattern and the host name come
// from the input (split at the first 0 byte); compiling must end and
// matching must answer in bounded time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "security/certificates/name_pattern.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool whole = !input.TakeFlag();
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const auto split = std::find(bytes.begin(), bytes.end(), 0);
    const std::u16string pattern = fuzz::WidenUtf8({bytes.begin(), split});
    const std::u16string host =
        split == bytes.end() ? std::u16string() : fuzz::WidenUtf8({split + 1, bytes.end()});
    NamePattern compiled;
    const std::size_t stopped = compiled.Compile(pattern, whole);
    if (stopped > pattern.size()) __builtin_trap();
    bool matched = false;
    const std::size_t reached = compiled.Match(host, matched);
    if (reached > host.size()) __builtin_trap();
    return 0;
}
