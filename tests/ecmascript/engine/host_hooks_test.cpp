#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ecmascript/host/host_hooks.h"

namespace velka {
namespace {

TEST(HostHooksTest, UsLocaleNames) {
    struct Case {
        const char* name;
        int expected;
    };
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
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)) * 1000.0, 5000.0);
}

// Runs a test body in a time zone given by a POSIX rule, then puts the
// process's zone back.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
    }

    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    void UseZone(const char* rule) {
        setenv("TZ", rule, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// The daylight offset is the one in force at the date asked about, in both
// hemispheres, and the standard offset is the zone's winter one.
TEST_F(ZoneTest, DaylightBiasFollowsTheDate) {
    const double january = 1704110400000.0;  // 2024-01-01 12:00 UTC
    const double july = 1719835200000.0;  // 2024-07-01 12:00 UTC
    struct Case {
        const char* rule;
        double standard;
        double in_january;
        double in_july;
    };
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600000.0, 0.0, 3600000.0},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * 3600000.0, 3600000.0, 0.0},
        {"UTC0", 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        UseZone(c.rule);
        EXPECT_EQ(HostGetTimeZoneBias(), c.standard) << c.rule;
        EXPECT_EQ(HostGetDaylightBias(january), c.in_january) << c.rule;
        EXPECT_EQ(HostGetDaylightBias(july), c.in_july) << c.rule;
    }
}

TEST(HostHooksTest, LocaleDateTextIsLeftToTheEngine) {
    char16_t buffer[kLocaleDateTextCapacity] = {};
    BrokenDownTime time{2024, 0, 1, 1, 12, 0, 0, 0};
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(HostFormatLocaleDate(mode, buffer, time), -1);
}

}  // namespace
}  // namespace velka
