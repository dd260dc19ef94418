/*
 * Checks what the host answers when the engine asks about locale and time. The locale checks
 * answer 1 for US and 2 for anything else, so both answers are true as a condition and have to be
 * compared by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "dom/host/host_hooks.h"

namespace velka {
namespace {

TEST(HostHooksTest, UsLocaleNames) {
    struct Case {
        const char* name;
        int expected;
    };
    // Case is ignored and other words may stand between "united" and "states"; a null name counts
    // as not US.
    const Case cases[] = {
        {"English_United States.1252", 1},
        {"united kingdom of great states", 1},
        {"en_US.UTF-8", 1},
        {"USA", 1},
        {"us", 1},
        {"Russia", 2},
        {"Belarus_Russian", 2},  // "us" only inside longer words
        {"Statesman United", 2},  // "states" must follow "united"
        {"C", 2},
        {"", 2},
        {nullptr, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsLocaleName(c.name), c.expected) << (c.name ? c.name : "(null)");
    }
    // Only the first occurrence of a word counts.
    EXPECT_EQ(IsUsLocaleName("Russia us"), 2);
}

TEST(HostHooksTest, ProcessLocaleIsNotUs) {
    EXPECT_EQ(IsUsLocale(), 2);
}

TEST(HostHooksTest, CurrentTimeIsWholeMillisecondsNearNow) {
    double now = HostCurrentTime();
    EXPECT_EQ(now, std::floor(now));
    // std::time drops the fraction of a second, so even readings taken together can differ by
    // almost 1000 ms.
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)) * 1000.0, 5000.0);
}

TEST(HostHooksTest, DaylightBiasDoesNotDependOnTheDate) {
    const double january = 1704067200000.0;  // 2024-01-01
    const double july = 1719792000000.0;  // 2024-07-01
    // Half a year apart, the dates would differ in a zone with summer time if the bias followed
    // the date.
    EXPECT_EQ(HostGetDaylightBias(january), HostGetDaylightBias(july));
    EXPECT_GE(HostGetDaylightBias(january), 0.0);
    EXPECT_EQ(std::fmod(HostGetTimeZoneBias(), 1000.0), 0.0);
}

TEST(HostHooksTest, LocaleDateTextIsLeftToTheEngine) {
    char16_t buffer[kLocaleDateTextCapacity] = {};
    BrokenDownTime time{2024, 0, 1, 1, 12, 0, 0, 0};
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(HostFormatLocaleDate(mode, buffer, time), -1);
}

}  // namespace
}  // namespace velka
