#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "syntax/script_test_support.h"
#include "syntax/sputnik_outcomes.h"
#include "tests/support/shared_material.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

bool Parses(const std::string& text) {
    std::u16string source = Utf16(text);
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ParseContext context(0, &segment, 1, nullptr);
    context.BeginArena();
    BeginFunction(&context, nullptr, false);
    try {
        if (ParseProgram(&context) != 0) return false;
    } catch (int) {
        return false;
    }
    EndFunction(&context, nullptr);
    return true;
}

// Every Sputnik test goes through the parser. A test marked @negative is
// expected to fail; the ones listed in the expectations file behave
// otherwise: most negative tests fail only at run time, and the rest are
// known differences. Any change from the list fails, so the list stays exact.
TEST(SputnikParse, OutcomesMatchTheExpectations) {
    ScriptTestEngine engine;
    VELKA_REQUIRE_SHARED_FOLDER(SputnikRoot());
    int count = 0;
    std::set<std::string> differences = SputnikOutcomeDifferences(Parses, count);
    EXPECT_GT(count, 5000);
    std::set<std::string> expected;
    ReadExpectationLines(fs::path(VELKA_SOURCE_DIR) / "tests" / "ecmascript" / "syntax" /
                             "sputnik_parse_expectations.txt",
                         expected);
    ExpectSameOutcomes(expected, differences);
}

}  // namespace
}  // namespace velka
