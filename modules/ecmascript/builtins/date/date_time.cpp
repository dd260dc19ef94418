/*
 * Converts between time values and calendar fields with arithmetic on doubles and no time zone.
 * Going down, a time value is split into a day number and a time within the day; YearFromTime
 * searches for the year, and the month, date and leap-year functions build on its answer. Going
 * up, MakeDate joins the results of MakeDay and MakeTime, and TimeClip bounds the sum. Floored
 * division and a modulo that takes the divisor's sign let times before 1970 follow the same rules
 * as later ones.
 */
#include "ecmascript/builtins/date/date_time.h"

#include <cmath>
#include <limits>

namespace velka {

namespace {

// Row 0 is the common year, row 1 the leap year. The thirteenth entry stops the month search in
// MonthFromTime.
constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// x mod y with the sign of y (y > 0).
double PositiveModulo(double x, double y) {
    // std::fmod keeps the sign of x: fmod(-1, 7) is -1, which becomes 6 here.
    double remainder = std::fmod(x, y);
    return remainder < 0 ? remainder + y : remainder;
}

double Truncate(double x) {
    return std::trunc(x);
}

}  // namespace

double Day(double t) {
    return std::floor(t / kMsPerDay);
}

double TimeWithinDay(double t) {
    return PositiveModulo(t, kMsPerDay);
}

int DaysInYear(double year) {
    bool leap = (std::fmod(year, 4) == 0 && std::fmod(year, 100) != 0) || std::fmod(year, 400) == 0;
    return leap ? 366 : 365;
}

double DayFromYear(double year) {
    // Counts 365 days for each year since 1970, then corrects for the leap days between: for 2000
    // that is 10950 + 7 - 0 + 0 = 10957.
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}

double TimeFromYear(double year) {
    return kMsPerDay * DayFromYear(year);
}

double YearFromTime(double t) {
    if (std::isnan(t)) return t;
    double day = Day(t);
    // A year has 365 or 366 days, so the two quotients bracket the answer. Before 1970 they can
    // come out in reverse: day -731 gives low 1968 and high 1967, hence the swap.
    double low = Truncate(1970 + day / 366);
    double high = Truncate(1970 + day / 365);
    if (low > high) std::swap(low, high);
    // Widen by one year each way so that truncation cannot leave the answer
    // outside the bounds.
    low -= 1;
    high += 1;
    while (low < high) {
        // The middle is rounded up so that low = middle makes progress when the bounds are one
        // apart; rounded down, the loop would not end.
        double middle = std::floor((low + high + 1) / 2);
        if (TimeFromYear(middle) <= t) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

bool InLeapYear(double t) {
    return DaysInYear(YearFromTime(t)) == 366;
}

double DayWithinYear(double t) {
    return Day(t) - DayFromYear(YearFromTime(t));
}

int DaysBeforeMonth(int month, bool leap) {
    return kCumulativeDays[leap ? 1 : 0][month];
}

double MonthFromTime(double t) {
    // NaN must leave before the cast below, since converting it to int is undefined.
    if (std::isnan(t)) return t;
    int day = static_cast<int>(DayWithinYear(t));
    const int* table = kCumulativeDays[InLeapYear(t) ? 1 : 0];
    // Day 59 passes the entries 31 and 59 of a common year and gives month 2 (1 March); in a leap
    // year it stops below 60 and gives month 1 (29 February).
    int month = 0;
    while (day >= table[month + 1]) ++month;
    return month;
}

double DateFromTime(double t) {
    if (std::isnan(t)) return t;
    int month = static_cast<int>(MonthFromTime(t));
    return DayWithinYear(t) - DaysBeforeMonth(month, InLeapYear(t)) + 1;
}

double WeekDay(double t) {
    // Day 0 was a Thursday, which is 4 when Sunday is 0.
    return PositiveModulo(Day(t) + 4, 7);
}

double HourFromTime(double t) {
    return PositiveModulo(std::floor(t / kMsPerHour), 24);
}

double MinFromTime(double t) {
    return PositiveModulo(std::floor(t / kMsPerMinute), 60);
}

double SecFromTime(double t) {
    return PositiveModulo(std::floor(t / kMsPerSecond), 60);
}

double MsFromTime(double t) {
    return PositiveModulo(t, kMsPerSecond);
}

double MakeTime(double hour, double minute, double second, double ms) {
    return Truncate(hour) * kMsPerHour + Truncate(minute) * kMsPerMinute + Truncate(second) * kMsPerSecond +
           Truncate(ms);
}

double MakeDay(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    year = Truncate(year);
    month = Truncate(month);
    date = Truncate(date);
    if (year < INT32_MIN || year > INT32_MAX) return std::numeric_limits<double>::quiet_NaN();
    // Months outside 0 to 11 carry into the year: month -1 of 1970 becomes month 11 of 1969, and
    // with date 1 the day is -365 + 334 + 1 - 1 = -31.
    double whole_year = year + std::floor(month / 12);
    int month_in_year = static_cast<int>(PositiveModulo(month, 12));
    return DayFromYear(whole_year) + DaysBeforeMonth(month_in_year, DaysInYear(whole_year) == 366) + date - 1;
}

double MakeDate(double day, double time) {
    return day * kMsPerDay + time;
}

double TimeClip(double t) {
    if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue) return std::numeric_limits<double>::quiet_NaN();
    // Adding +0.0 turns a -0 into +0.
    return Truncate(t) + 0.0;
}

BrokenDownTime SplitTime(double t) {
    BrokenDownTime fields;
    fields.year = static_cast<int32_t>(YearFromTime(t));
    fields.month = static_cast<int32_t>(MonthFromTime(t));
    fields.weekday = static_cast<int32_t>(WeekDay(t));
    fields.day = static_cast<int32_t>(DateFromTime(t));
    fields.hours = static_cast<int32_t>(HourFromTime(t));
    fields.minutes = static_cast<int32_t>(MinFromTime(t));
    fields.seconds = static_cast<int32_t>(SecFromTime(t));
    fields.milliseconds = static_cast<int32_t>(MsFromTime(t));
    return fields;
}

}  // namespace velka
