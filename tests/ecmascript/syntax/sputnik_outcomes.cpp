/*
 * Compares the outcome of a parser with the marks in a folder of script tests.
 * SputnikOutcomeDifferences collects the deviations as lines of text, ReadExpectationLines loads
 * the known ones in the same form, and ExpectSameOutcomes checks the two sets in both directions.
 */
#include "syntax/sputnik_outcomes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace velka {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace

fs::path SputnikRoot() {
    return fs::path(VELKA_SHARED_DIR) / "testdata" / "sputnik" / "tests";
}

std::set<std::string> SputnikOutcomeDifferences(const std::function<bool(const std::string&)>& accepts,
                                                int& count) {
    fs::path root = SputnikRoot();
    // A sorted set, because the directory iterator promises no particular order.
    std::set<std::string> differences;
    count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".js") continue;
        std::string text = ReadFile(entry.path());
        bool negative = text.find("@negative") != std::string::npos;
        ++count;
        // Equality means a deviation: accepted and negative, or refused and not negative.
        if (accepts(text) == negative) {
            differences.insert(std::string(negative ? "parses " : "fails ") +
                               fs::relative(entry.path(), root).generic_string());
        }
    }
    return differences;
}

void ReadExpectationLines(const fs::path& path, std::set<std::string>& lines) {
    // A file that cannot be opened reads as empty text and adds no lines.
    std::istringstream list(ReadFile(path));
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') lines.insert(line);
    }
}

void ExpectSameOutcomes(const std::set<std::string>& expected, const std::set<std::string>& differences) {
    // Collected into one text each, so that a single failure message lists all the affected files.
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

}  // namespace velka
