// Decimal conversion against the C++ and C libraries: shortest digits of
// random doubles (DoubleToDigits mode 0 against std::to_chars) and reading
// their 17-digit texts (DigitsToDouble against strtod); items/s is
// conversions per second.
// Run: build/tests/ecmascript/ecmascript_benchmarks --benchmark_filter=Digits\|ToChars\|Strtod
// (best without sanitizers).

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/numbers/double_to_digits.h"

namespace velka {
namespace {

// Both sample lists hold exactly this many entries, because the timed loops index them with i++ %
// kSampleSize.
constexpr std::size_t kSampleSize = 4096;

// The list is built on the first call and then shared. Callers take the reference before their
// timed loop, so filling it is not measured. The fixed seed gives the same doubles in each run.
const std::vector<double>& RandomDoubles() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(2026);
        std::vector<double> out;
        while (out.size() < kSampleSize) {
            // Random bits make the exponent as random as the digits, so huge, tiny and negative
            // values all turn up.
            double value = std::bit_cast<double>(random());
            // Infinities, NaN and zero have no ordinary digits to convert; a dropped value is
            // replaced by drawing again.
            if (std::isfinite(value) && value != 0) out.push_back(value);
        }
        return out;
    }();
    return values;
}

const std::vector<std::string>& RandomTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (double value : RandomDoubles()) {
            char text[32];
            // Seventeen significant digits identify a double exactly. The longest text, such as
            // -1.2345678901234567e-308, has 24 characters and fits with its terminator.
            std::snprintf(text, sizeof text, "%.17g", value);
            out.emplace_back(text);
        }
        return out;
    }();
    return texts;
}

void ShortestDigits(benchmark::State& state) {
    const std::vector<double>& values = RandomDoubles();
    std::size_t i = 0;
    for (auto _ : state) {
        int point = 0;
        int negative = 0;
        // The digits come back in storage that FreeDigits must release, so that release is part of
        // the measured time.
        char* digits = DoubleToDigits(values[i++ % kSampleSize], kDigitsShortest, 0, point, negative);
        benchmark::DoNotOptimize(digits[0]);
        FreeDigits(digits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShortestDigits);

void ShortestDigitsToChars(benchmark::State& state) {
    const std::vector<double>& values = RandomDoubles();
    std::size_t i = 0;
    for (auto _ : state) {
        char text[32];
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same double, and adds no terminator.
        auto result = std::to_chars(text, text + sizeof text, values[i++ % kSampleSize]);
        benchmark::DoNotOptimize(result.ptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShortestDigitsToChars);

void ReadDigits(benchmark::State& state) {
    const std::vector<std::string>& texts = RandomTexts();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DigitsToDouble(texts[i++ % kSampleSize].c_str()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadDigits);

void ReadDigitsStrtod(benchmark::State& state) {
    const std::vector<std::string>& texts = RandomTexts();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::strtod(texts[i++ % kSampleSize].c_str(), nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadDigitsStrtod);

}  // namespace
}  // namespace velka
