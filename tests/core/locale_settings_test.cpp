/*
 * Checks that a guard switches one locale category and puts it back, and that the shared settings
 * record can be filled without disturbing the program's locale. The locale belongs to the whole
 * process, so each test notes the names first and compares them afterwards.
 */
#include "core/utilities/locale_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace velka {
namespace {

// A null name makes setlocale report without changing anything. The result is copied, since a
// later setlocale call may overwrite the storage it points to.
std::string CurrentLocale(int category) {
    const char* name = std::setlocale(category, nullptr);
    return name ? name : "";
}

TEST(LocaleCategoryGuardTest, SwitchesOneCategoryForItsLifetime) {
    std::string numeric = CurrentLocale(LC_NUMERIC);
    std::string time = CurrentLocale(LC_TIME);
    {
        LocaleCategoryGuard guard;
        EXPECT_EQ(guard.GetStatus(), -1);
        ASSERT_EQ(guard.Set(LC_NUMERIC, "POSIX"), 0);
        EXPECT_EQ(CurrentLocale(LC_NUMERIC), "C");
        EXPECT_EQ(CurrentLocale(LC_TIME), time);
    }
    EXPECT_EQ(CurrentLocale(LC_NUMERIC), numeric);
}

TEST(LocaleCategoryGuardTest, AGuardThatDidNotSwitchRestoresNothing) {
    std::string numeric = CurrentLocale(LC_NUMERIC);
    {
        LocaleCategoryGuard guard;
        EXPECT_EQ(guard.Set(LC_NUMERIC, nullptr), -1);
        EXPECT_EQ(guard.Set(LC_NUMERIC, "xx_NO.SUCH-LOCALE"), -1);
        EXPECT_EQ(CurrentLocale(LC_NUMERIC), numeric);
        guard.Restore();
        guard.Restore();
    }
    EXPECT_EQ(CurrentLocale(LC_NUMERIC), numeric);
}

TEST(LocaleSettingsTest, TheUserLocaleFillsTheRecordOnceAndLeavesTheProgramLocale) {
    std::string numeric = CurrentLocale(LC_NUMERIC);
    std::string time = CurrentLocale(LC_TIME);
    const LocaleSettings& settings = GetLocaleSettings();
    EXPECT_TRUE(settings.filled);
    EXPECT_EQ(&GetLocaleSettings(), &settings);
    EXPECT_EQ(CurrentLocale(LC_NUMERIC), numeric);
    EXPECT_EQ(CurrentLocale(LC_TIME), time);
    // A locale that names no thousands separator keeps ","; the C and POSIX
    // locales write "." and the 24-hour clock.
    std::string user = CurrentLocale(LC_ALL);
    // This locale stays in force just long enough to read two category names; the copy in `user`
    // then restores all categories.
    std::setlocale(LC_ALL, "");
    std::string user_numeric = CurrentLocale(LC_NUMERIC);
    std::string user_time = CurrentLocale(LC_TIME);
    std::setlocale(LC_ALL, user.c_str());
    // The rfind calls test for a prefix, so "C.UTF-8" counts as well. Both categories must match,
    // or the values expected below would not be known.
    bool c_locale = (user_numeric == "C" || user_numeric == "POSIX" || user_numeric.rfind("C.", 0) == 0) &&
                    (user_time == "C" || user_time == "POSIX" || user_time.rfind("C.", 0) == 0);
    if (!c_locale) GTEST_SKIP() << "the user's locale is " << user_numeric << " / " << user_time;
    EXPECT_EQ(settings.thousands_separator, u',');
    EXPECT_EQ(settings.decimal_separator, u'.');
    EXPECT_EQ(settings.uses_24_hour_clock, 1);
}

}  // namespace
}  // namespace velka
