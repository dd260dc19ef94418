/*
 * Checks the calendar arithmetic beneath dates, first alone and then with the host's biases. The
 * plain tests pass time values, in milliseconds since the start of 1970 UTC, through the functions
 * that split, build and clip them. The DateTest cases set the zone and daylight bias on a stub
 * host, which also records the time it was last asked about.
 */
#include "ecmascript/builtins/date/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "builtins/date_test_hooks.h"
#include "ecmascript/builtins/date/local_time.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {
namespace {

TEST(DateTime, FieldsAgreeWithTheCLibraryOverFourCenturies) {
    // Every 997th day from 1800 to 2200, checked against gmtime.
    for (long long day = -62091; day <= 84006; day += 997) {
        // 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789 is 45296789, so the time of day must come
        // out the same for days before and after 1970.
        double t = day * kMsPerDay + 45296789;  // 12:34:56.789
        // Floor is needed before 1970, where a plain cast would round towards zero and land one
        // second late.
        std::time_t seconds = static_cast<std::time_t>(std::floor(t / 1000));
        std::tm expected;
        gmtime_r(&seconds, &expected);
        BrokenDownTime fields = SplitTime(t);
        ASSERT_EQ(expected.tm_year + 1900, fields.year) << day;
        ASSERT_EQ(expected.tm_mon, fields.month) << day;
        ASSERT_EQ(expected.tm_mday, fields.day) << day;
        ASSERT_EQ(expected.tm_wday, fields.weekday) << day;
        ASSERT_EQ(12, fields.hours);
        ASSERT_EQ(34, fields.minutes);
        ASSERT_EQ(56, fields.seconds);
        ASSERT_EQ(789, fields.milliseconds);
        ASSERT_EQ(DayWithinYear(t), expected.tm_yday);
    }
}

TEST(DateTime, YearBoundariesAndNegativeTimes) {
    EXPECT_EQ(1970, YearFromTime(0));
    // Time -1 is the last millisecond of 1969, so each field must count back from the epoch and
    // stay in its normal range: 23 hours and 999 milliseconds, not negative numbers.
    EXPECT_EQ(1969, YearFromTime(-1));
    EXPECT_EQ(11, MonthFromTime(-1));
    EXPECT_EQ(31, DateFromTime(-1));
    EXPECT_EQ(23, HourFromTime(-1));
    EXPECT_EQ(999, MsFromTime(-1));
    EXPECT_EQ(3, WeekDay(-1));  // Wednesday 31 December 1969
    EXPECT_EQ(4, WeekDay(0));
    EXPECT_EQ(275760, YearFromTime(8.64e15));
    EXPECT_EQ(-271821, YearFromTime(-8.64e15));
    EXPECT_EQ(366, DaysInYear(2000));
    // 1900 is divisible by 100 but not by 400, so it is no leap year; the same rules run backwards
    // through negative years.
    EXPECT_EQ(365, DaysInYear(1900));
    EXPECT_EQ(366, DaysInYear(-4));
    EXPECT_EQ(2000, YearFromTime(TimeFromYear(2000)));
    EXPECT_EQ(1999, YearFromTime(TimeFromYear(2000) - 1));
    EXPECT_TRUE(std::isnan(YearFromTime(kNaN)));
    EXPECT_TRUE(std::isnan(MonthFromTime(kNaN)));
    EXPECT_TRUE(std::isnan(WeekDay(kNaN)));
}

TEST(DateTime, MakeDayRollsMonthsIntoYears) {
    EXPECT_EQ(MakeDay(2001, 0, 1), MakeDay(2000, 12, 1));
    EXPECT_EQ(MakeDay(1999, 11, 1), MakeDay(2000, -1, 1));
    EXPECT_EQ(MakeDay(2000, 2, 2), MakeDay(2000, 1, 31));  // 31 February 2000 is 2 March
    EXPECT_EQ(0, MakeDay(1970, 0, 1));
    // Fractions are cut off before the day is computed, so these arguments mean 1970, 0, 1.
    EXPECT_EQ(MakeDay(1970, 0, 1), MakeDay(1970.9, 0.9, 1.9));
    EXPECT_TRUE(std::isnan(MakeDay(kNaN, 0, 1)));
    EXPECT_TRUE(std::isnan(MakeDay(2000, std::numeric_limits<double>::infinity(), 1)));
    // This year is finite but far beyond the supported dates, and answers NaN like the infinite
    // month.
    EXPECT_TRUE(std::isnan(MakeDay(3e9, 0, 1)));
    EXPECT_EQ(3723004, MakeTime(1, 2, 3, 4));
    // Truncation is towards zero: -1.5 hours counts as -1 hour.
    EXPECT_EQ(-3600000, MakeTime(-1.5, 0, 0, 0));
    EXPECT_TRUE(std::isnan(MakeTime(kNaN, 0, 0, 0)));
}

TEST(DateTime, TimeClipBounds) {
    EXPECT_EQ(8.64e15, TimeClip(8.64e15));
    EXPECT_EQ(-8.64e15, TimeClip(-8.64e15));
    // Doubles this size still hold whole milliseconds exactly, so adding 1 really passes the
    // limit.
    EXPECT_TRUE(std::isnan(TimeClip(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(TimeClip(std::numeric_limits<double>::infinity())));
    EXPECT_EQ(1, TimeClip(1.9));
    EXPECT_EQ(-1, TimeClip(-1.9));
}

TEST_F(DateTest, LocalTimeAddsZoneAndDaylightBias) {
    TestDateHost::zone_ms = 3600000;
    EXPECT_EQ(3600000, LocalTime(0));
    // UtcTime subtracts the biases that LocalTime adds.
    EXPECT_EQ(-3600000, UtcTime(0));
    TestDateHost::daylight_ms = 3600000;
    EXPECT_EQ(7200000, LocalTime(0));
    EXPECT_EQ(-7200000, UtcTime(0));
    EXPECT_TRUE(std::isnan(LocalTime(kNaN)));
    EXPECT_TRUE(std::isnan(LocalTime(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(UtcTime(kNaN)));
    TestDateHost::now = 1234.5;
    EXPECT_EQ(1234, CurrentTime());
}

TEST_F(DateTest, DaylightOutsideTheHooksRangeAsksAnEquivalentYear) {
    struct Case {
        int year;
    } cases[] = {{2100}, {1900}, {2400}, {1600}, {-500}, {3000}};
    for (const Case& c : cases) {
        double start = MakeDate(MakeDay(c.year, 0, 1), 0);
        double t = MakeDate(MakeDay(c.year, 6, 4), MakeTime(10, 0, 0, 0));
        // Called for its side effect: the stub's daylight hook stores the time it receives.
        DaylightSavingTa(t);
        double asked = TestDateHost::last_daylight_query;
        double year = YearFromTime(asked);
        // The 28 years from 1970 to 1997 contain each pairing of year length and first weekday, so
        // a year with the same calendar can be found for any other.
        EXPECT_GE(year, 1970) << c.year;
        EXPECT_LE(year, 1997) << c.year;
        EXPECT_EQ(DaysInYear(year), DaysInYear(c.year)) << c.year;
        EXPECT_EQ(WeekDay(TimeFromYear(year)), WeekDay(start)) << c.year;
        // The distance from the start of the year is kept, so 4 July at 10:00 is still asked about
        // as 4 July at 10:00.
        EXPECT_EQ(asked - TimeFromYear(year), t - start) << c.year;
    }
    double in_range = MakeDate(MakeDay(2000, 6, 1), 0);
    DaylightSavingTa(in_range);
    // A time in 2000 reaches the hook unchanged.
    EXPECT_EQ(in_range, TestDateHost::last_daylight_query);
}

}  // namespace
}  // namespace velka
