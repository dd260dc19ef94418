#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace velka::test {

// True when the environment says the run is continuous integration
// (CI=true), where the shared test material must be present.
inline bool RunningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace velka::test

// Ends the test when a folder of the shared test material (../shared beside
// the project) is absent: skipped with a message that names the folder, or
// failed under CI=true.
#define VELKA_REQUIRE_SHARED_FOLDER(folder)                                                          \
    do {                                                                                             \
        const std::filesystem::path velka_shared_folder(folder);                                     \
        if (!std::filesystem::is_directory(velka_shared_folder)) {                                   \
            if (::velka::test::RunningInCi())                                                        \
                FAIL() << "shared test material missing under CI: " << velka_shared_folder;          \
            GTEST_SKIP() << "shared test material missing, test skipped: " << velka_shared_folder;   \
        }                                                                                            \
    } while (0)
