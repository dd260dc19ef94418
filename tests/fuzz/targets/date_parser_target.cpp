// Dates as HTTP headers and cookies carry them: the text read as 8-bit
// (Latin-1) and as UTF-16 into seconds, and into a broken-down time.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/dates/date_parser.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    // A header value ends at its first NUL.
    const std::string narrow(bytes.begin(), bytes.end());
    (void)ParseHttpDate8(narrow.c_str());
    const std::u16string wide = fuzz::WidenUtf8(bytes);
    (void)ParseHttpDate(wide.c_str());
    std::tm fields{};
    (void)ParseDateFields(wide.c_str(), &fields);
    return 0;
}
