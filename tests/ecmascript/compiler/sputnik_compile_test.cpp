#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/gc/garbage_collector.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void ReadList(const fs::path& path, std::set<std::string>& lines) {
    std::istringstream list(ReadFile(path));
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') lines.insert(line);
    }
}

bool Compiles(const std::string& text) {
    std::u16string source = Utf16(text);
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource request;
    request.segments = &segment;
    request.count = 1;
    request.keepSource = true;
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
    fs::path root = fs::path(VELKA_SHARED_DIR) / "testdata" / "sputnik" / "tests";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> differences;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".js") continue;
        std::string text = ReadFile(entry.path());
        bool negative = text.find("@negative") != std::string::npos;
        bool compiles = Compiles(text);
        if (++count % 500 == 0) GcCollect(GcReason::kThresholdPassed);
        if (compiles == negative) {
            differences.insert(std::string(negative ? "parses " : "fails ") +
                               fs::relative(entry.path(), root).generic_string());
        }
    }
    EXPECT_GT(count, 5000);
    fs::path tests = fs::path(VELKA_SOURCE_DIR) / "tests" / "ecmascript";
    std::set<std::string> expected;
    ReadList(tests / "syntax" / "sputnik_parse_expectations.txt", expected);
    std::set<std::string> compileOnly;
    ReadList(tests / "compiler" / "sputnik_compile_expectations.txt", compileOnly);
    for (const std::string& line : compileOnly) {
        // "rejects X": parses, but the code generator refuses it.
        std::string file = line.substr(line.find(' ') + 1);
        if (!expected.erase("parses " + file)) expected.insert("fails " + file);
    }
    std::string unexpected;
    std::string missing;
    for (const std::string& line : expected) {
        if (!differences.count(line)) missing += line + '\n';
    }
    for (const std::string& line : differences) {
        if (!expected.count(line)) unexpected += line + '\n';
    }
    EXPECT_EQ("", unexpected) << "outcomes not in the expectations files";
    EXPECT_EQ("", missing) << "expectations that no longer hold";
}

}  // namespace
}  // namespace velka
