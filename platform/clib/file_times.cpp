/*
 * Converts between seconds since 1970, file times in 100-nanosecond units since 1601, and calendar
 * records. The calendar conversions go through a count of whole days and handle the time of day
 * apart; the conversions from and to seconds only scale and shift the origin. No time zone is
 * applied.
 */
#include "platform/clib/file_times.h"

namespace velka::clib {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1 January 1601 to 1 January 1970.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

bool IsLeapYear(int year) {
    // So 2000 is a leap year and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 of a proleptic Gregorian date (month from 1).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count with the year before, which puts the leap day at the end of the
    // shifted year.
    year -= month <= 2;
    // Rounds down instead of toward zero, so year -1 falls in era -1 and year_of_era stays within
    // 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970.
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and the same years starting in March.
void CivilFromDays(std::int64_t days, int* year, unsigned* month, unsigned* day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
    // The corrections remove leap days before the division; the last day of an era, 146096,
    // becomes 145999 and gives year 399, not 400.
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Inverts the month formula: day 30 still gives 0 (March), day 31 gives 1 (April).
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    *day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    *month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    *year = static_cast<int>(static_cast<std::int64_t>(year_of_era) + era * 400 + (*month <= 2));
}

}  // namespace

void SecondsToFileTime(TimeSeconds seconds, FileTime* out) {
    *out = static_cast<FileTime>(static_cast<std::int64_t>(seconds) * static_cast<std::int64_t>(kFileTimeUnitsPerSecond) +
                                 static_cast<std::int64_t>(kFileTimeOf1970));
}

TimeSeconds FileTimeToSeconds(FileTime file_time) {
    // The division drops fractions toward zero, so half a second before or after 1970 both give 0.
    std::int64_t seconds = (static_cast<std::int64_t>(file_time) - static_cast<std::int64_t>(kFileTimeOf1970)) /
                           static_cast<std::int64_t>(kFileTimeUnitsPerSecond);
    return static_cast<TimeSeconds>(seconds);
}

// tm_yday and tm_isdst stay 0 from the reset, as the source record has nothing to fill them from.
void SystemTimeToTm(const SystemTime& system_time, std::tm* out) {
    *out = std::tm{};
    out->tm_sec = system_time.second;
    out->tm_min = system_time.minute;
    out->tm_hour = system_time.hour;
    out->tm_mday = system_time.day;
    out->tm_mon = system_time.month - 1;
    out->tm_year = system_time.year - 1900;
    out->tm_wday = system_time.day_of_week;
}

// Copies the fields as they are, without normalising overflowing values or working out the
// weekday.
void TmToSystemTime(const std::tm& time, SystemTime* out) {
    out->year = static_cast<std::uint16_t>(time.tm_year + 1900);
    out->month = static_cast<std::uint16_t>(time.tm_mon + 1);
    out->day_of_week = static_cast<std::uint16_t>(time.tm_wday);
    out->day = static_cast<std::uint16_t>(time.tm_mday);
    out->hour = static_cast<std::uint16_t>(time.tm_hour);
    out->minute = static_cast<std::uint16_t>(time.tm_min);
    out->second = static_cast<std::uint16_t>(time.tm_sec);
    out->milliseconds = 0;
}

bool SystemTimeToFileTime(const SystemTime& t, FileTime* out) {
    // The month is tested before DaysInMonth uses it as an index. The weekday is ignored, and a
    // refused date leaves the output unchanged.
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.milliseconds > 999)
        return false;
    // Moves the origin to 1601: 2 January 1970 is 1 + 134774 = 134775.
    std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDaysFrom1601To1970;
    std::int64_t seconds = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    *out = static_cast<FileTime>(seconds) * kFileTimeUnitsPerSecond + static_cast<FileTime>(t.milliseconds) * 10000;
    return true;
}

bool FileTimeToSystemTime(FileTime file_time, SystemTime* out) {
    // Values with the top bit set are refused, so the signed arithmetic below cannot turn
    // negative.
    if (file_time >= 0x8000000000000000ULL) return false;
    // Units below a millisecond are dropped, so converting back may give a slightly smaller file
    // time.
    std::int64_t total_ms = static_cast<std::int64_t>(file_time / 10000);
    std::int64_t days = total_ms / (kSecondsPerDay * 1000);
    std::int64_t ms_of_day = total_ms % (kSecondsPerDay * 1000);
    int year;
    unsigned month, day;
    CivilFromDays(days - kDaysFrom1601To1970, &year, &month, &day);
    // Values below the limit above still reach into 30828, a year SystemTimeToFileTime would not
    // take back.
    if (year > 30827) return false;
    out->year = static_cast<std::uint16_t>(year);
    out->month = static_cast<std::uint16_t>(month);
    out->day = static_cast<std::uint16_t>(day);
    // 1 January 1601 was a Monday.
    out->day_of_week = static_cast<std::uint16_t>((days + 1) % 7);
    // For example, 3723004 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms.
    out->hour = static_cast<std::uint16_t>(ms_of_day / 3600000);
    out->minute = static_cast<std::uint16_t>(ms_of_day / 60000 % 60);
    out->second = static_cast<std::uint16_t>(ms_of_day / 1000 % 60);
    out->milliseconds = static_cast<std::uint16_t>(ms_of_day % 1000);
    return true;
}

}  // namespace velka::clib
