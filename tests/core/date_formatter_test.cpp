/*
 * Formats std::tm values through templates in which the byte 0xA7 introduces a field code, and
 * checks the text, the accepted ranges and the room needed. FormatDateText returns 1 on success
 * and 0 on failure, and its size argument counts char16_t units with the terminator included.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dates/date_formatter.h"

namespace velka {
namespace {

// std::tm counts years from 1900 and months from 0, so 94 and 10 mean November 1994, whose 6th was
// a Sunday, weekday 0.
std::tm November6(int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = 94;
    time.tm_mon = 10;
    time.tm_mday = 6;
    time.tm_wday = 0;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(FormatDateText, HttpTemplateGivesTheRfc1123FormAndNeedsRoomForTheTerminator) {
    std::tm time = November6(8, 5, 7);
    char16_t buffer[40];
    // The text has 29 characters, so 30 units are just enough and 29 fail.
    ASSERT_EQ(FormatDateText(&time, kHttpDateTemplate, buffer, 30), 1);
    EXPECT_EQ(std::u16string(buffer), u"Sun, 06 Nov 1994 08:05:07 GMT");
    EXPECT_EQ(FormatDateText(&time, kHttpDateTemplate, buffer, 29), 0);
}

TEST(FormatDateText, EveryCodeAndItsRange) {
    // Unknown codes and a marker at the very end write nothing but do not fail the call. The
    // literal is split before D because D is a hex digit and would otherwise join the escape.
    struct Case {
        const char* format;
        std::tm time;
        const char16_t* expected;  // null: the call fails
    } cases[] = {
        {"\xA7h", November6(24, 0, 0), nullptr},
        {"\xA7h", November6(23, 0, 0), u"23"},
        {"\xA7m\xA7s", November6(0, 60, 0), nullptr},
        {"\xA7s", November6(0, 0, 60), nullptr},
        {"\xA7" "D.\xA7" "M.\xA7y", November6(0, 0, 0), u"06.11.94"},
        {"\xA7W\xA7N\xA7q|", November6(0, 0, 0), u"|"},
        {"x\xA7", November6(0, 0, 0), u"x"},
    };
    for (const Case& c : cases) {
        char16_t buffer[32];
        int result = FormatDateText(&c.time, c.format, buffer, 32);
        if (!c.expected) {
            EXPECT_EQ(result, 0) << c.format;
        } else {
            ASSERT_EQ(result, 1) << c.format;
            EXPECT_EQ(std::u16string(buffer), c.expected);
        }
    }
    std::tm time = November6(0, 0, 0);
    time.tm_year = -1;
    char16_t buffer[16];
    EXPECT_EQ(FormatDateText(&time, "\xA7Y", buffer, 16), 0);
    // Each spoiled field is put back in range before the next one is tested, so only one can cause
    // the failure.
    time.tm_year = 0;
    time.tm_mon = 12;
    EXPECT_EQ(FormatDateText(&time, "\xA7n", buffer, 16), 0);
    time.tm_mon = 0;
    time.tm_wday = 7;
    EXPECT_EQ(FormatDateText(&time, "\xA7w", buffer, 16), 0);
    EXPECT_EQ(FormatDateText(&time, nullptr, buffer, 16), 0);
    EXPECT_EQ(FormatDateText(&time, "x", buffer, 0), 0);
}

TEST(FormatDateText, RoomIsCheckedBeforeEachField) {
    std::tm time = November6(8, 5, 7);
    char16_t buffer[8];
    EXPECT_EQ(FormatDateText(&time, "\xA7Y", buffer, 5), 0);  // the year asks for 6
    EXPECT_EQ(FormatDateText(&time, "\xA7Y", buffer, 6), 1);
    EXPECT_EQ(FormatDateText(&time, "\xA7w", buffer, 3), 0);
    EXPECT_EQ(FormatDateText(&time, "\xA7w", buffer, 4), 1);
    EXPECT_EQ(FormatDateText(&time, "\xA7h", buffer, 2), 0);
    EXPECT_EQ(FormatDateText(&time, "\xA7h", buffer, 3), 1);
}

}  // namespace
}  // namespace velka
