/*
 * Checks the small C-library replacements: calls that only report and fail, the fixed locale
 * answer, the error text, the exit code of abort, and binary search. Debug text is caught by a
 * hook that appends to a global list, which the test empties first and compares as a whole.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clib/binary_search.h"
#include "platform/clib/debug_output.h"
#include "platform/clib/environment.h"

namespace velka::clib {
namespace {

std::vector<std::string> GlobalMessages;
void Collect(const char* text) {
    GlobalMessages.push_back(text);
}

TEST(Environment, UnservedCallsReportAndFail) {
    GlobalMessages.clear();
    SetDebugOutputHook(Collect);
    char buffer[8];
    EXPECT_EQ(chdir("/"), -1);
    EXPECT_EQ(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(uni_chdir(u"\\"), -1);
    EXPECT_EQ(getenv("HOME"), nullptr);
    char16_t text[8];
    EXPECT_EQ(uni_strftime(text, 8, u"%Y", nullptr), 0u);
    SetDebugOutputHook(nullptr);
    // The list follows the order of the calls; only the uni_chdir text lacks the parentheses and
    // the line end.
    std::vector<std::string> expected = {
        "chdir() not properly implemented.\n", "getcwd() not properly implemented.\n",
        "uni_chdir not properly implemented", "getenv() not properly implemented.\n",
        "uni_strftime() not properly implemented.\n"};
    EXPECT_EQ(GlobalMessages, expected);
}

TEST(Environment, SetlocaleAlwaysAnswersC) {
    EXPECT_STREQ(setlocale(LC_ALL, "de_DE.UTF-8"), "C");
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(Environment, SystemErrorTextFormatsTheNumber) {
    EXPECT_STREQ(SystemErrorText(112), "Sys error: 112");
    // The smallest int is written as a difference because 2147483648 does not fit an int.
    EXPECT_STREQ(SystemErrorText(-2147483647 - 1), "Sys error: -2147483648");
}

TEST(Environment, AbortExitsWithCodeThree) {
    // The exit check runs abort in a child process and wants a normal exit, not death by a signal.
    EXPECT_EXIT(abort(), ::testing::ExitedWithCode(3), "");
}

int CompareInts(const void* key, const void* element) {
    int a = *static_cast<const int*>(key);
    int b = *static_cast<const int*>(element);
    // Comparing instead of subtracting cannot overflow: 4 against 5 gives 0 - 1 = -1.
    return (a > b) - (a < b);
}

TEST(BinarySearch, FindsEveryElementAndNothingElse) {
    const int values[] = {2, 3, 5, 7, 11, 13, 17};
    for (int value : values) {
        auto* found = static_cast<const int*>(bsearch(&value, values, 7, sizeof(int), CompareInts));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, value);
    }
    // One key below the first element, two in gaps, one above the last.
    for (int absent : {0, 4, 12, 18}) EXPECT_EQ(bsearch(&absent, values, 7, sizeof(int), CompareInts), nullptr);
    int key = 2;
    EXPECT_EQ(bsearch(&key, values, 0, sizeof(int), CompareInts), nullptr);
    EXPECT_NE(bsearch(&key, values, 1, sizeof(int), CompareInts), nullptr);
}

}  // namespace
}  // namespace velka::clib
