// Date texts as scripts give them to Date.parse and new Date(text): read
// into a time value, which is either NaN or a finite whole number of
// milliseconds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ecmascript/builtins/date/date_parser.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = EsInitEngine() == 0;
    if (!started) std::abort();
    fuzz::FuzzInput input(data, size);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    const double time = DateParse(text.data(), text.size());
    if (!std::isnan(time) && (!std::isfinite(time) || time != std::trunc(time))) {
        std::fprintf(stderr, "date text: time value %g is not a whole number\n", time);
        std::abort();
    }
    return 0;
}
