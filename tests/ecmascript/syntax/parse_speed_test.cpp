/*
 * Measures how fast the parser gets through two sets of benchmark scripts. The sources are read
 * and converted to UTF-16 beforehand, so the timed loop covers parsing alone. An untimed pass
 * first checks that each script parses, then full rounds repeat until enough time has passed, and
 * the speed is printed and recorded as a test property.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "syntax/script_test_support.h"
#include "tests/support/shared_material.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// The name holds suite and file name and serves only to identify a script in a failure message.
struct BenchSource {
    std::string name;
    std::u16string text;
};

fs::path BenchRoot() {
    return fs::path(VELKA_SHARED_DIR) / "bench" / "js";
}

std::vector<BenchSource> LoadBenchSources() {
    std::vector<BenchSource> sources;
    fs::path root = BenchRoot();
    for (const char* suite : {"sunspider-0.9.1", "v8-benchmarks-v6"}) {
        for (const auto& entry : fs::directory_iterator(root / suite)) {
            if (entry.path().extension() != ".js") continue;
            // Binary mode keeps the line ends as they are in the file on every platform.
            std::ifstream stream(entry.path(), std::ios::binary);
            // The extra parentheses round the first argument keep C++ from reading this line as a
            // function declaration.
            std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            sources.push_back({std::string(suite) + "/" + entry.path().filename().string(), Utf16(text)});
        }
    }
    return sources;
}

// Builds a new context each time, so the measured cost includes setting up and freeing the arena.
int ParseOnce(const std::u16string& text) {
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    ParseContext context(0, &segment, 1, nullptr);
    context.BeginArena();
    BeginFunction(&context, nullptr, false);
    int result = ParseProgram(&context);
    if (result == 0) EndFunction(&context, nullptr);
    return result;
}

// Parses the SunSpider and V8 benchmark sources and reports the speed in MB
// of source text (UTF-16 code units counted as bytes of the original file)
// per second. Every source must parse.
TEST(ParseSpeed, BenchmarkSources) {
    // Has to come before loading, as iterating over a missing directory throws.
    VELKA_REQUIRE_SHARED_FOLDER(BenchRoot());
    ScriptTestEngine engine;
    std::vector<BenchSource> sources = LoadBenchSources();
    ASSERT_FALSE(sources.empty());
    std::size_t bytes = 0;
    for (const BenchSource& source : sources) {
        EXPECT_EQ(0, ParseOnce(source.text)) << source.name;
        bytes += source.text.size();
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    std::size_t parsed = 0;
    int rounds = 0;
    // The time is checked only between full rounds, so at least one round runs and each script
    // weighs the same in the result.
    do {
        for (const BenchSource& source : sources) {
            if (ParseOnce(source.text) == 0) parsed += source.text.size();
        }
        ++rounds;
    } while (std::chrono::duration<double>(Clock::now() - start).count() < 0.5 && rounds < 20);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // For example, 5 rounds over 2,000,000 units in 0.5 seconds make 20 MB/s.
    double speed = parsed / seconds / 1e6;
    std::printf("parse speed: %.2f MB/s (%zu bytes of source, %d rounds)\n", speed, bytes, rounds);
    RecordProperty("parse_megabytes_per_second", std::to_string(speed));
}

}  // namespace
}  // namespace velka
