#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velka::reftest {

struct SuiteOptions {
    // The suite's folder and the committed expected-failure list.
    std::filesystem::path folder;
    std::filesystem::path expected_list;
    // The shard of the sorted tests to run (from 1 of count).
    int shard = 1;
    int shards = 1;
    // When not empty, only these tests (names below the folder), whatever
    // the shard.
    std::vector<std::string> only;
    // When not empty, every page's picture is written there as a PNG file.
    std::filesystem::path pictures;
};

// Renders each test and its references (each page once) in one run of the
// browser, prints "N passed, N failed" and compares the failures with the
// expected list: a failure not on it, a listed test that passes or a listed
// name that is no test fails the run. A test passes when its picture equals
// one of its references' pictures pixel for pixel, unless both show nothing
// and the reference is not meant to be blank. With REFTEST_WRITE_EXPECTED
// set the list is rewritten instead (new failures with a guessed reason);
// REFTEST_VERBOSE lists every failure. Answers the exit code: kReftestsSkipped
// when the folder is absent, unless the environment has CI=true, where that
// fails the run.
inline constexpr int kReftestsSkipped = 77;
int RunReftestSuite(const SuiteOptions& options);

}  // namespace velka::reftest
