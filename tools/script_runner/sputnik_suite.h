#pragma once

namespace velka {

// Runs every conformance test below the tests folder (each in an engine of
// its own, spread over child processes, with our harness for $ERROR, $FAIL, $PRINT and $INCLUDE of the
// library folder's files; @negative tests must throw, strict-mode tests are
// skipped), prints "N passed, N failed" and compares the failures with the
// expected list: a failure not on it or a listed test that passes fails the
// run. With SPUTNIK_WRITE_EXPECTED set the list is rewritten instead.
// Answers the exit code: kSputnikSkipped when the tests folder is absent,
// unless the environment has CI=true, where that fails the run.
inline constexpr int kSputnikSkipped = 77;
int RunSputnikSuite(const char* tests_folder, const char* library_folder, const char* expected_list);

}  // namespace velka
