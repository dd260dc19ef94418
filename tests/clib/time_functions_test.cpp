/*
 * Checks the conversions between seconds since 1970, file times, calendar records and std::tm,
 * then the clock and tick calls. One instant, 784111777 or Sunday 6 November 1994 08:49:37 UTC,
 * runs through several tests, so their results can be compared. Tests that depend on the time zone
 * change TZ through a guard object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/clib/file_times.h"
#include "platform/clib/time_functions.h"

namespace velka::clib {
namespace {

// Sets a time zone for one test and restores the former one.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        // The old value is copied before setenv can invalidate it, and the flag tells an unset
        // variable from an empty one.
        if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (had_) ::setenv("TZ", saved_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

// Takes calendar numbers and shifts them to the tm offsets: 1994 and 11 become 94 and 10. Nothing
// is range-checked, so impossible dates reach mktime as given.
std::tm MakeTm(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(FileTimes, SecondsAndFileTimesConvertBothWays) {
    FileTime file_time = 0;
    SecondsToFileTime(0, &file_time);
    // File times count 100-nanosecond steps from 1601; 1970 lies 11644473600 seconds later, and
    // times 10000000 that is this value.
    EXPECT_EQ(file_time, 116444736000000000ULL);
    EXPECT_EQ(FileTimeToSeconds(file_time), 0);
    SecondsToFileTime(784111777, &file_time);
    EXPECT_EQ(FileTimeToSeconds(file_time), 784111777);
    // One day before 1970: the negative seconds must survive the trip through the unsigned file
    // time.
    SecondsToFileTime(-86400, &file_time);
    EXPECT_EQ(FileTimeToSeconds(file_time), -86400);
}

TEST(FileTimes, CalendarRecordsConvertWithWeekday) {
    // The third field is the weekday, given wrongly as 3.
    SystemTime system_time{1994, 11, 3, 6, 8, 49, 37, 0};
    FileTime file_time = 0;
    ASSERT_TRUE(SystemTimeToFileTime(system_time, &file_time));
    EXPECT_EQ(FileTimeToSeconds(file_time), 784111777);
    SystemTime back{};
    ASSERT_TRUE(FileTimeToSystemTime(file_time, &back));
    EXPECT_EQ(back.day_of_week, 0);  // a Sunday, whatever was given on the way in
    EXPECT_EQ(back.year, 1994);
    EXPECT_EQ(back.month, 11);
    EXPECT_EQ(back.day, 6);

    std::tm time{};
    SystemTimeToTm(back, &time);
    EXPECT_EQ(time.tm_year, 94);
    EXPECT_EQ(time.tm_mon, 10);
    // The day of the year stays 0, although 6 November 1994 is day 309 counted from 0.
    EXPECT_EQ(time.tm_yday, 0);
    EXPECT_EQ(time.tm_isdst, 0);
}

TEST(TimeFunctions, MktimeTakesTheRecordAsUtcInEveryZone) {
    for (const char* zone : {"UTC0", "EST5EDT", "JST-9", "CET-1CEST"}) {
        ZoneGuard guard(zone);
        std::tm time = MakeTm(1994, 11, 6, 8, 49, 37);
        // A mktime working in local time would give 784079377 under JST-9, nine hours less.
        EXPECT_EQ(clib::mktime(&time), 784111777) << zone;
    }
}

TEST(TimeFunctions, MktimeRefusesDatesOutsideTheCalendar) {
    struct Case {
        std::tm time;
        const char* what;
    } cases[] = {
        {MakeTm(2001, 2, 31, 0, 0, 0), "31 February"},
        {MakeTm(2001, 2, 29, 0, 0, 0), "29 February of a common year"},
        {MakeTm(2001, 13, 1, 0, 0, 0), "month 13"},
        {MakeTm(2001, 1, 1, 24, 0, 0), "hour 24"},
        {MakeTm(2001, 1, 0, 0, 0, 0), "day 0"},
        {MakeTm(2040, 1, 1, 0, 0, 0), "beyond 32-bit seconds"},
    };
    // The standard mktime would carry 31 February over into March; this one answers -1. The year
    // 2040 is a real date but exceeds 2147483647 seconds.
    for (Case& c : cases) EXPECT_EQ(clib::mktime(&c.time), -1) << c.what;
    std::tm leap = MakeTm(2000, 2, 29, 0, 0, 0);
    EXPECT_EQ(clib::mktime(&leap), 951782400);
}

TEST(TimeFunctions, GmtimeAndLocaltimeGiveTheFieldsBack) {
    ZoneGuard guard("JST-9");
    TimeSeconds seconds = 784111777;
    // C lets gmtime and localtime share one record, so the UTC fields are checked before localtime
    // is called.
    std::tm* utc = gmtime(&seconds);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_hour, 8);
    EXPECT_EQ(utc->tm_min, 49);
    EXPECT_EQ(utc->tm_wday, 0);
    std::tm* local = localtime(&seconds);
    ASSERT_NE(local, nullptr);
    // Nine hours ahead, 8 becomes 17 on the same day.
    EXPECT_EQ(local->tm_hour, 17);
    EXPECT_EQ(local->tm_mday, 6);
    EXPECT_EQ(local->tm_isdst, 0);
}

TEST(TimeFunctions, TimeAndTicksMove) {
    TimeSeconds stored = 0;
    TimeSeconds now = time(&stored);
    EXPECT_EQ(now, stored);
    EXPECT_GT(now, 1700000000);
    std::uint32_t first = GetTickMilliseconds();
    timespec pause{0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
    // The unsigned difference holds even when the counter wraps: from 4294967290 to 14 gives 20.
    EXPECT_GE(GetTickMilliseconds() - first, 20u);
}

}  // namespace
}  // namespace velka::clib
