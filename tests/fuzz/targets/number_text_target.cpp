// Number text both ways, as scripts convert it: decimal text read into the
// nearest double (checked against the C library's strtod wherever both read
// the same characters), and doubles written as text by every formatting
// function, the shortest form checked to read back to the same double.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/numbers/number_formatting.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

[[noreturn]] void Broken(const char* what, const std::string& text) {
    std::fprintf(stderr, "number text: %s: \"%s\"\n", what, text.c_str());
    std::abort();
}

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckWritten(const char* text, const char* what) {
    if (std::strlen(text) >= static_cast<std::size_t>(kNumberTextCapacity)) Broken(what, text);
}

void FormatEveryWay(double value, unsigned choice) {
    if (!std::isfinite(value) || value == 0) return;
    char buffer[kNumberTextCapacity];
    const char* text = NumberToText(buffer, value);
    CheckWritten(text, "shortest text too long");
    const char* end = nullptr;
    if (!SameDouble(DigitsToDouble(text, &end), value) || *end) Broken("shortest text does not read back", text);
    if (std::fabs(value) < 1e21) CheckWritten(NumberToFixedText(buffer, value, static_cast<int>(choice % 21)), "fixed");
    CheckWritten(NumberToExponentialText(buffer, value, static_cast<int>(choice % 22) - 1), "exponential");
    CheckWritten(NumberToPrecisionText(buffer, value, 1 + static_cast<int>(choice % 21)), "precision");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const unsigned choice = input.TakeChoice(255);
    const std::vector<std::uint8_t> bits = input.TakeChoices(8);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    const std::string text(bytes.begin(), bytes.end());

    const char* ours_end = nullptr;
    const double ours = DigitsToDouble(text.c_str(), &ours_end);
    char* theirs_end = nullptr;
    const double theirs = std::strtod(text.c_str(), &theirs_end);
    if (ours_end == theirs_end && ours_end != text.c_str() && !SameDouble(ours, theirs))
        Broken("differs from strtod", text);
    FormatEveryWay(ours, choice);

    // A double of the fuzz-chosen bits.
    if (bits.size() == 8) {
        std::uint64_t raw = 0;
        for (std::uint8_t byte : bits) raw = raw << 8 | byte;
        double value;
        std::memcpy(&value, &raw, sizeof value);
        FormatEveryWay(value, choice);
    }
    return 0;
}
