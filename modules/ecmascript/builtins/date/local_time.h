#pragma once

namespace velka {

// Local time through the host's time-zone hooks (ECMA-262 15.9.1.8-15.9.1.9).
double LocalTza();
// The daylight adjustment at t; times outside 1970 to 2038 are asked for at
// the same moment of an equivalent year (same length, same first weekday)
// from 1970 on.
double DaylightSavingTa(double t);
// NaN unless t is finite and within the time range.
double LocalTime(double t);
double UtcTime(double t);
// TimeClip of the host's clock.
double CurrentTime();

}  // namespace velka
