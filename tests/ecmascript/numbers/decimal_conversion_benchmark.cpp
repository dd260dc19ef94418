/*
 * Times printing and reading of doubles over one shared set of 200000 random values, so the engine
 * and the standard library do the same work. Each of the four loops runs once through a common
 * timer, which divides the number of values by the elapsed seconds, and the rates are printed in
 * pairs. Nothing is compared or enforced beyond a non-zero checksum.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/numbers/double_to_digits.h"

namespace velka {
namespace {

// Conversions per second of the engine against std::to_chars and strtod.
// Run by hand: ecmascript_tests --gtest_also_run_disabled_tests
//   --gtest_filter='*Benchmark*' (best in a build without sanitizers).
TEST(DecimalConversionBenchmark, DISABLED_ConversionsPerSecond) {
    std::mt19937_64 random(2026);
    std::vector<double> values;
    while (values.size() < 200000) {
        // Random bit patterns spread over all exponents, so very large and very small doubles are
        // as common as everyday ones; NaN, infinities and zeros are dropped.
        double value = std::bit_cast<double>(random());
        if (std::isfinite(value) && value != 0) values.push_back(value);
    }
    std::vector<std::string> texts;
    for (double value : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        texts.emplace_back(text);
    }
    using Clock = std::chrono::steady_clock;
    auto rate = [&](auto&& body) {
        auto start = Clock::now();
        // The sum depends on the results of the loop, which keeps the optimizer from removing the
        // conversions being timed.
        std::size_t checksum = body();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_NE(0u, checksum);
        return values.size() / seconds;
    };
    double toDigits = rate([&] {
        std::size_t sum = 0;
        for (double value : values) {
            int point = 0;
            int negative = 0;
            char* digits = DoubleToDigits(value, kDigitsShortest, 0, point, negative);
            sum += digits[0] + point;
            FreeDigits(digits);
        }
        return sum;
    });
    double toChars = rate([&] {
        std::size_t sum = 0;
        for (double value : values) {
            char text[32];
            auto result = std::to_chars(text, text + sizeof text, value);
            sum += result.ptr - text;
        }
        return sum;
    });
    double fromDigits = rate([&] {
        std::size_t sum = 0;
        // Adding 1 or 2 by the lowest result bit keeps the checksum between 200000 and 400000,
        // never zero.
        for (const std::string& text : texts) sum += std::bit_cast<uint64_t>(DigitsToDouble(text.c_str())) & 1 ? 1 : 2;
        return sum;
    });
    double strtodRate = rate([&] {
        std::size_t sum = 0;
        for (const std::string& text : texts) sum += std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)) & 1 ? 1 : 2;
        return sum;
    });
    std::printf("shortest digits: %.0f/s (std::to_chars %.0f/s)\n", toDigits, toChars);
    std::printf("reading 17 digits: %.0f/s (strtod %.0f/s)\n", fromDigits, strtodRate);
}

}  // namespace
}  // namespace velka
