/*
 * Parses dates as HTTP headers carry them, first into std::tm fields and then into seconds since
 * 1970, and finally reads back what the formatter wrote. ParseHttpDate gives 0 for text that is no
 * date, and early dates are raised to 1, which keeps the two apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dates/date_formatter.h"
#include "core/dates/date_parser.h"

namespace velka {
namespace {

TEST(ParseDateFields, TheThreeStandardFormsGiveTheSameDate) {
    for (const char16_t* text : {u"Sun, 06 Nov 1994 08:49:37 GMT", u"Sunday, 06-Nov-94 08:49:37 GMT",
                                 u"Sun Nov  6 08:49:37 1994"}) {
        std::tm time{};
        // Wrong values on purpose: the parser has to overwrite both fields.
        time.tm_wday = 5;
        time.tm_isdst = 1;
        ASSERT_EQ(ParseDateFields(text, &time), 1) << ::testing::PrintToString(std::u16string(text));
        EXPECT_EQ(time.tm_year, 94);
        EXPECT_EQ(time.tm_mon, 10);
        EXPECT_EQ(time.tm_mday, 6);
        EXPECT_EQ(time.tm_hour, 8);
        EXPECT_EQ(time.tm_min, 49);
        EXPECT_EQ(time.tm_sec, 37);
        EXPECT_EQ(time.tm_wday, 0);
        EXPECT_EQ(time.tm_isdst, 0);
        EXPECT_EQ(ParseHttpDate(text), 784111777);
    }
}

TEST(ParseDateFields, LooserForms) {
    // The weekday is taken from the text and not worked out: 6 November 2005 was a Sunday, yet
    // "Mo" gives 1, and without a name it is 0. Two-digit years turn at 70, so 69 means 2069 and
    // 70 means 1970. In all-number dates the day comes before the month, and missing seconds count
    // as 0.
    struct Case {
        const char16_t* text;
        int year, month, day, hour, minute, second, weekday;
    } cases[] = {
        {u"06 Nov 1994 08:49:37", 94, 10, 6, 8, 49, 37, 0},
        {u"Tue, 08-Jul-2003 10:00 GMT", 103, 6, 8, 10, 0, 0, 2},
        {u"Mo, 06-11-2005 01:02:03", 105, 10, 6, 1, 2, 3, 1},
        {u"Thursday, 06 November 2008 01:02:03", 108, 10, 6, 1, 2, 3, 4},
        {u"Wednesday 6-jan-69 23:59:59", 169, 0, 6, 23, 59, 59, 3},
        {u", 06-Nov-70 08:49:37", 70, 10, 6, 8, 49, 37, 0},
        {u"Fri Dec 31 23:59:59 1999", 99, 11, 31, 23, 59, 59, 5},
        {u"Sat July 4 01:02:03 1998", 98, 6, 4, 1, 2, 3, 6},
        {u"sat Jul 4, 1998, 01:02:03", 98, 6, 4, 1, 2, 3, 6},
    };
    for (const Case& c : cases) {
        std::tm time{};
        ASSERT_EQ(ParseDateFields(c.text, &time), 1) << ::testing::PrintToString(std::u16string(c.text));
        EXPECT_EQ(time.tm_year, c.year);
        EXPECT_EQ(time.tm_mon, c.month);
        EXPECT_EQ(time.tm_mday, c.day);
        EXPECT_EQ(time.tm_hour, c.hour);
        EXPECT_EQ(time.tm_min, c.minute);
        EXPECT_EQ(time.tm_sec, c.second);
        EXPECT_EQ(time.tm_wday, c.weekday);
    }
}

TEST(ParseDateFields, TextsThatAreNoDate) {
    // These fail for an unknown weekday or month name, a month placed before the day after a
    // comma, a missing time, or month 13.
    for (const char16_t* text : {u"Abc, 06 Nov 1994 08:49:37 GMT", u"Sun, 06 Xyz 1994 08:49:37 GMT",
                                 u"Someday, 06-Nov-94 08:49:37", u"Monday, Nov 06 1994 08:49:37",
                                 u"Sun, 06 Nov 1994", u"06-13-1994 08:49:37", u"", u"tomorrow"}) {
        std::tm time{};
        EXPECT_EQ(ParseDateFields(text, &time), 0) << ::testing::PrintToString(std::u16string(text));
        EXPECT_EQ(ParseHttpDate(text), 0);
    }
}

TEST(ParseHttpDate, ClampsAtBothEnds) {
    // Midnight on 1 February 1970 is second 2678400 (31 days) and still gives 1; one second later
    // the true value comes through. The year 2050 is pulled back to 2036 with day and time kept.
    // Impossible values such as 31 February or hour 24 give 0 and are not clamped.
    struct Case {
        const char* text;
        clib::TimeSeconds expected;
    } cases[] = {
        {"Wed, 31 Dec 1969 23:59:59 GMT", 1},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 1},
        {"Thu, 15 Jan 1970 12:00:00 GMT", 1},
        {"Sun, 01 Feb 1970 00:00:00 GMT", 1},
        {"Sun, 01 Feb 1970 00:00:01 GMT", 2678401},
        {"Sat, 06 Nov 2050 08:49:37 GMT", 2109574177},  // 6 Nov 2036, 08:49:37
        {"Thu, 06 Nov 2036 08:49:37 GMT", 2109574177},
        {"Sat, 31 Feb 2004 08:49:37 GMT", 0},
        {"Sat, 06 Nov 2004 24:00:00 GMT", 0},
        {"Sun, 06 Nov 1994 08:49 GMT", 784111740},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHttpDate8(c.text), c.expected) << c.text;
    EXPECT_EQ(ParseHttpDate8(nullptr), 0);
}

TEST(Dates, FormattedDatesParseBack) {
    // The second value is 29 February 2000, so a leap day makes the round trip too.
    for (clib::TimeSeconds seconds : {784111777, 951782400, 1234567890, 2000000000}) {
        std::tm time{};
        // gmtime_r needs a pointer to the host's own time_t, whose type may differ from
        // TimeSeconds.
        time_t host = seconds;
        gmtime_r(&host, &time);
        char16_t text[40];
        ASSERT_EQ(FormatDateText(&time, kHttpDateTemplate, text, 40), 1);
        EXPECT_EQ(ParseHttpDate(text), seconds) << ::testing::PrintToString(std::u16string(text));
    }
}

}  // namespace
}  // namespace velka
