#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/gc/garbage_collector.h"
#include "syntax/script_test_support.h"
#include "syntax/sputnik_outcomes.h"
#include "tests/support/shared_material.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

bool Compiles(const std::string& text) {
    std::u16string source = Utf16(text);
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource request;
    request.segments = &segment;
    request.count = 1;
    request.keep_source = true;
    try {
        delete CompileProgram(request, nullptr);
        return true;
    } catch (int status) {
        EXPECT_EQ(status, -4000);
        return false;
    }
}

// Every Sputnik test is compiled. The outcome must be the parse outcome
// (the parse expectations list those that differ from their @negative
// mark) except for the tests whose only error is one the code generator
// finds, listed in the compile expectations.
TEST(SputnikCompile, CompilesExactlyWhereItParses) {
    ScriptTestEngine engine;
    VELKA_REQUIRE_SHARED_FOLDER(SputnikRoot());
    int count = 0;
    int compiled = 0;
    std::set<std::string> differences = SputnikOutcomeDifferences(
        [&compiled](const std::string& text) {
            bool compiles = Compiles(text);
            // The collector runs now and then: nothing else would start it here.
            if (++compiled % 500 == 0) GcCollect(GcReason::kThresholdPassed);
            return compiles;
        },
        count);
    EXPECT_GT(count, 5000);
    fs::path tests = fs::path(VELKA_SOURCE_DIR) / "tests" / "ecmascript";
    std::set<std::string> expected;
    ReadExpectationLines(tests / "syntax" / "sputnik_parse_expectations.txt", expected);
    std::set<std::string> compile_only;
    ReadExpectationLines(tests / "compiler" / "sputnik_compile_expectations.txt", compile_only);
    for (const std::string& line : compile_only) {
        // "rejects X": parses, but the code generator refuses it.
        std::string file = line.substr(line.find(' ') + 1);
        if (!expected.erase("parses " + file)) expected.insert("fails " + file);
    }
    ExpectSameOutcomes(expected, differences);
}

}  // namespace
}  // namespace velka
