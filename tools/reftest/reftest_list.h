#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velka::reftest {

// One reftest of the suite: its name (its path below the suite's folder,
// with '/') and the paths of its references, alternatives of which it must
// look like one.
struct Reftest {
    std::string name;
    std::vector<std::filesystem::path> references;
};

// Every file below the folder that names a reference with rel="match"
// (.xht, .html, .htm, .xhtml and .xml files), sorted by name.
std::vector<Reftest> FindReftests(const std::filesystem::path& folder);

// The tests of shard index (from 1) of count: a run of neighbours in the
// sorted list, which share most of their references.
std::vector<Reftest> ShardOf(const std::vector<Reftest>& tests, int index, int count);

// The file's text; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// The committed list of tests that fail on purpose: one test a line, its
// name, a space and a short reason ("tables", "floats", ...); lines that
// begin with '#' and empty lines say nothing.
using ExpectedFailures = std::map<std::string, std::string>;
ExpectedFailures ReadExpectedFailures(const std::filesystem::path& path);

// Rewrites the list: the comments and the tests that still fail keep their
// places and reasons, tests that passed go, and new failures come at the
// end with the reasons given.
bool RewriteExpectedFailures(const std::filesystem::path& path, const std::vector<std::string>& passed,
                             const std::map<std::string, std::string>& new_failures);

}  // namespace velka::reftest
