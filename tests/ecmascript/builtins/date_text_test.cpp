/*
 * Checks the writing and reading of date texts, and that reading undoes writing. A stub host fixes
 * the clock, zone, daylight bias and locale, so a time value such as 0 has one exact text per
 * form; tests change those static fields before they format or parse. DateText and Parse wrap the
 * engine's buffer interfaces, and Utc builds expected time values from calendar fields. The last
 * test uses the plain engine fixture, where the process's TZ variable takes the place of the stub.
 */
#include "ecmascript/builtins/date/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "builtins/date_test_hooks.h"
#include "ecmascript/builtins/date/date_parser.h"
#include "ecmascript/builtins/date/date_time.h"
#include "ecmascript/builtins/date/local_time.h"

namespace velka {
namespace {

// The returned length excludes the terminator, which is checked on each call. Narrowing unit by
// unit is enough because the expected texts are ASCII.
std::string DateText(DateTextType type, double t) {
    char16_t buffer[kDateTextCapacity];
    size_t length = FormatDateText(type, t, buffer);
    EXPECT_EQ(0, buffer[length]);
    return std::string(buffer, buffer + length);
}

double Parse(const std::u16string& text) {
    return DateParse(text.data(), text.size());
}

// Months count from 0, so Utc(2000, 11, 25) is 25 December. No zone is applied, whatever the stub
// host says.
double Utc(double year, double month, double day, double hour = 0, double minute = 0) {
    return MakeDate(MakeDay(year, month, day), MakeTime(hour, minute, 0, 0));
}

TEST_F(DateTest, TextsOfTheEpochInUtc) {
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT+0000", DateText(DateTextType::kString, 0));
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT", DateText(DateTextType::kUtcString, 0));
    EXPECT_EQ("Thursday January 01, 00:00:00 GMT+0000 1970", DateText(DateTextType::kLocaleString, 0));
    EXPECT_EQ("Thursday January 01, 1970", DateText(DateTextType::kLocaleDateString, 0));
    EXPECT_EQ("00:00:00 GMT+0000", DateText(DateTextType::kLocaleTimeString, 0));
    EXPECT_EQ("Thu, 01 Jan 1970", DateText(DateTextType::kDateString, 0));
    EXPECT_EQ("00:00:00 GMT+0000", DateText(DateTextType::kTimeString, 0));
    for (int type = 0; type <= 6; ++type) {
        EXPECT_EQ("NaN", DateText(static_cast<DateTextType>(type), std::numeric_limits<double>::quiet_NaN()));
    }
}

TEST_F(DateTest, TextsCarryTheZone) {
    TestDateHost::zone_ms = 60 * 60000;
    EXPECT_EQ("Thu, 01 Jan 1970 01:00:00 GMT+0100", DateText(DateTextType::kString, 0));
    EXPECT_EQ("01:00:00 GMT+0100", DateText(DateTextType::kTimeString, 0));
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT", DateText(DateTextType::kUtcString, 0));
    // Minus 330 minutes moves midnight back to 18:30 on the previous day, and the offset is
    // written as hours and minutes: -0530.
    TestDateHost::zone_ms = -330 * 60000;
    EXPECT_EQ("Wed, 31 Dec 1969 18:30:00 GMT-0530", DateText(DateTextType::kString, 0));
    TestDateHost::zone_ms = 0;
    // The daylight bias adds to the zone, so UTC plus one hour of daylight saving also reads
    // GMT+0100.
    TestDateHost::daylight_ms = 3600000;
    EXPECT_EQ("Thu, 01 Jan 1970 01:00:00 GMT+0100", DateText(DateTextType::kString, 0));
}

TEST_F(DateTest, LocaleTextsComeFromTheHostWhenItFormats) {
    // With an answer of 0 the stub writes "host text", the mode digit and the weekday digit. "host
    // text24" therefore means mode 2 (date and time) on a Thursday; mode 0 is the date and mode 1
    // the time.
    TestDateHost::formatter_answer = 0;
    EXPECT_EQ("host text24", DateText(DateTextType::kLocaleString, 0));
    EXPECT_EQ("host text04", DateText(DateTextType::kLocaleDateString, 0));
    EXPECT_EQ("host text14", DateText(DateTextType::kLocaleTimeString, 0));
    EXPECT_EQ("Thu, 01 Jan 1970", DateText(DateTextType::kDateString, 0));
    // The default answer of -1 leaves the text to the engine, but -2 is a failure that leaves
    // FormatDateText as a thrown int.
    TestDateHost::formatter_answer = -2;
    char16_t buffer[kDateTextCapacity];
    EXPECT_THROW(FormatDateText(DateTextType::kLocaleString, 0, buffer), int);
}

TEST_F(DateTest, ExtremeYearsStillFit) {
    // These are the largest and smallest time values, 100 million days either side of 1970, so the
    // year has six digits and possibly a sign.
    EXPECT_EQ("Sat, 13 Sep 275760 00:00:00 GMT", DateText(DateTextType::kUtcString, 8.64e15));
    EXPECT_EQ("Tue, 20 Apr -271821 00:00:00 GMT", DateText(DateTextType::kUtcString, -8.64e15));
}

TEST_F(DateTest, ParsesTheForms) {
    TestDateHost::now = Utc(2009, 5, 15, 8, 0);  // 15 June 2009
    // An offset is subtracted to reach UTC: 10:00 +0130 is 08:30. With locale kind 2 the day comes
    // first, so 01/02/2000 is 1 February, yet 12/25/2000 is still 25 December because 25 cannot be
    // a month. A time alone takes its date from the stub clock, and "Feb 2000" gets day 15.
    struct Case {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {u"Jan 1 1970 00:00 GMT+0100", -3600000},
        {u"1970-01-02", 86400000},
        {u"1970/1/2", 86400000},
        {u"12/25/2000", Utc(2000, 11, 25)},
        {u"01/02/2000", Utc(2000, 1, 1)},
        {u"1.2.70", Utc(1970, 1, 1)},
        {u"1-2-1970", Utc(1970, 1, 1)},
        {u"10:30 PM", Utc(2009, 5, 15, 22, 30)},
        {u"12:15 am", Utc(2009, 5, 15, 0, 15)},
        {u"Mond Jan 5 1970", Utc(1970, 0, 5)},
        {u"2000 Jan 1", Utc(2000, 0, 1)},
        {u"1 Jan 2000", Utc(2000, 0, 1)},
        {u"January 1, 2000", Utc(2000, 0, 1)},
        {u"Sat, 01 Jan 2000 08:00:00 UTC", Utc(2000, 0, 1, 8)},
        {u"Jan 1 2000 10:00 EST-0500", Utc(2000, 0, 1, 15)},
        {u"Jan 1 2000 10:00 -0530", Utc(2000, 0, 1, 15, 30)},
        {u"Jan 1 2000 10:00 +0130", Utc(2000, 0, 1, 8, 30)},
        {u"Feb 2000", Utc(2000, 1, 15)},
        {u"Jan 1 2000 junk 10:00:05", Utc(2000, 0, 1, 10) + 5000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Parse(c.text))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    const char16_t* invalid[] = {u"foo", u"", u"   ", u"a, b"};
    for (const char16_t* text : invalid) {
        EXPECT_TRUE(std::isnan(Parse(text)));
    }
}

TEST_F(DateTest, NumericDatesFollowTheLocaleAskedOnce) {
    // Locale kind 1 puts the month first, so the same text now means 2 January.
    TestDateHost::locale_kind = 1;
    EXPECT_EQ(Utc(2000, 0, 2), Parse(u"01/02/2000"));
    EXPECT_EQ(Utc(2000, 11, 25), Parse(u"12/25/2000"));
    // The answer is kept for the engine's life.
    TestDateHost::locale_kind = 2;
    EXPECT_EQ(Utc(2000, 0, 2), Parse(u"01/02/2000"));
    EXPECT_EQ(1, EngineState().date_state);
}

TEST_F(DateTest, TextsWithoutZoneAreLocalTime) {
    TestDateHost::zone_ms = 3600000;
    // Local midnight one hour ahead of UTC is 23:00 UTC on the day before; a text that names GMT
    // ignores the host's zone.
    EXPECT_EQ(Utc(2000, 0, 1) - 3600000, Parse(u"Jan 1 2000"));
    EXPECT_EQ(Utc(2000, 0, 1, 10, 0), Parse(u"Jan 1 2000 10:00 GMT"));
    TestDateHost::zone_ms = -330 * 60000;
    EXPECT_EQ(Utc(2000, 0, 1, 5, 30), Parse(u"Jan 1 2000"));
}

TEST_F(DateTest, TextsRoundTripThroughTheParser) {
    TestDateHost::zone_ms = 2 * 3600000;
    // The step is about 1429 days, giving 49 times between 1906 and 2094 with varied dates and
    // times of day.
    for (double t = -2e12; t < 4e12; t += 123456789000) {
        // The texts stop at seconds, so milliseconds are cut off first. Floor also works for times
        // before 1970.
        double whole = std::floor(t / 1000) * 1000;
        for (DateTextType type :
             {DateTextType::kString, DateTextType::kUtcString, DateTextType::kLocaleString}) {
            std::string text = DateText(type, whole);
            std::u16string wide(text.begin(), text.end());
            ASSERT_EQ(whole, Parse(wide)) << text;
        }
    }
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

// The host layer's own hooks read the process's time zone.
TEST_F(EngineTest, DatesFollowTheHostTimeZone) {
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved_zone = saved ? saved : "";
    // POSIX counts TZ offsets westward, so XST+5:30 is behind UTC and gives a bias of -330
    // minutes. The tzset call makes the C library read the new value.
    setenv("TZ", "XST+5:30", 1);
    tzset();
    EXPECT_EQ(-330 * 60000.0, LocalTime(0));
    EXPECT_EQ("Wed, 31 Dec 1969 18:30:00 GMT-0530", DateText(DateTextType::kString, 0));
    EXPECT_EQ(MakeDate(MakeDay(2000, 0, 1), MakeTime(5, 30, 0, 0)), Parse(u"Jan 1 2000"));
    // TZ belongs to the whole process, so later tests need it back; a variable that was not set is
    // removed, not left empty.
    if (saved) {
        setenv("TZ", saved_zone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace velka
