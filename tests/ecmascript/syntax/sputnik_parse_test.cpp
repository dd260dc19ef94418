#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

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
    fs::path root = fs::path(VELKA_SHARED_DIR) / "testdata" / "sputnik" / "tests";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> differences;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".js") continue;
        std::string text = ReadFile(entry.path());
        bool negative = text.find("@negative") != std::string::npos;
        bool parses = Parses(text);
        ++count;
        if (parses == negative) {
            differences.insert(std::string(negative ? "parses " : "fails ") +
                               fs::relative(entry.path(), root).generic_string());
        }
    }
    EXPECT_GT(count, 5000);
    std::set<std::string> expected;
    std::istringstream list(ReadFile(fs::path(VELKA_SOURCE_DIR) / "tests" / "ecmascript" / "syntax" /
                                     "sputnik_parse_expectations.txt"));
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') expected.insert(line);
    }
    std::string unexpected;
    std::string missing;
    for (const std::string& line : expected) {
        if (!differences.count(line)) missing += line + '\n';
    }
    for (const std::string& line : differences) {
        if (!expected.count(line)) unexpected += line + '\n';
    }
    EXPECT_EQ("", unexpected) << "outcomes not in the expectations file";
    EXPECT_EQ("", missing) << "expectations that no longer hold";
}

}  // namespace
}  // namespace velka
