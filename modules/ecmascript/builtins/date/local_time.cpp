/*
 * Shifts time values between UTC and local time with the zone and daylight offsets of the host's
 * hooks, both in milliseconds. LocalTime and UtcTime reject values out of range before they ask
 * the hooks.
 */
#include "ecmascript/builtins/date/local_time.h"

#include <cmath>
#include <limits>

#include "ecmascript/builtins/date/date_host_hooks.h"
#include "ecmascript/builtins/date/date_time.h"

namespace velka {

namespace {

constexpr double kLastHookTime = 2147483647000.0;

bool InTimeRange(double t) {
    return std::isfinite(t) && std::fabs(t) <= kMaxTimeValue;
}

// The first year from 1970 on with the length and first weekday of year.
double EquivalentYear(double year) {
    int days = DaysInYear(year);
    double weekday = WeekDay(TimeFromYear(year));
    // The search ends by 1997, as the years from 1970 on cover the 14 pairs of length and first
    // weekday by then. 2040, a leap year starting on a Sunday, maps to 1984. The year must be
    // finite for a match to exist.
    double candidate = 1970;
    while (DaysInYear(candidate) != days || WeekDay(TimeFromYear(candidate)) != weekday) candidate += 1;
    return candidate;
}

}  // namespace

double LocalTza() {
    return GetDateHostHooks().time_zone_bias();
}

double DaylightSavingTa(double t) {
    if (std::isnan(t)) return t;
    if (t < 0 || t > kLastHookTime) {
        double year = YearFromTime(t);
        // Keeps the offset within the year and changes only the year's start.
        t = t - TimeFromYear(year) + TimeFromYear(EquivalentYear(year));
    }
    return GetDateHostHooks().daylight_bias(t);
}

double LocalTime(double t) {
    if (!InTimeRange(t)) return std::numeric_limits<double>::quiet_NaN();
    return t + LocalTza() + DaylightSavingTa(t);
}

double UtcTime(double t) {
    if (!InTimeRange(t)) return std::numeric_limits<double>::quiet_NaN();
    double zone = LocalTza();
    // The daylight hook is asked in UTC, as in LocalTime, so the zone comes off the local time
    // first.
    return t - zone - DaylightSavingTa(t - zone);
}

double CurrentTime() {
    return TimeClip(GetDateHostHooks().current_time());
}

}  // namespace velka
