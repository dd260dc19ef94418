#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace velka {

// Root of the Sputnik conformance tests in the shared test data.
std::filesystem::path SputnikRoot();

// Runs `accepts` over the text of every Sputnik test and answers the tests
// whose outcome differs from their @negative mark, as "parses FILE" (a
// negative test accepted) or "fails FILE" (any other test refused), FILE
// relative to the root. `count` receives the number of tests read.
std::set<std::string> SputnikOutcomeDifferences(const std::function<bool(const std::string&)>& accepts,
                                                int& count);

// Adds the lines of an expectations file to `lines`, leaving out empty lines
// and "#" comments.
void ReadExpectationLines(const std::filesystem::path& path, std::set<std::string>& lines);

// Compares found differences with the expected ones: both the differences
// nobody expected and the expectations that no longer hold fail the test.
void ExpectSameOutcomes(const std::set<std::string>& expected, const std::set<std::string>& differences);

}  // namespace velka
