#pragma once

#include "ecmascript/host/host_hooks.h"

namespace velka {

// Time values count milliseconds since 1970-01-01 00:00:00 UTC (ECMA-262
// 15.9.1). Every function answers NaN for a NaN argument.

inline constexpr double kMsPerSecond = 1000.0;
inline constexpr double kMsPerMinute = 60000.0;
inline constexpr double kMsPerHour = 3600000.0;
inline constexpr double kMsPerDay = 86400000.0;
// The largest magnitude of a time value.
inline constexpr double kMaxTimeValue = 8.64e15;

double Day(double t);
double TimeWithinDay(double t);
int DaysInYear(double year);
double DayFromYear(double year);
double TimeFromYear(double year);
double YearFromTime(double t);
bool InLeapYear(double t);
double DayWithinYear(double t);
double MonthFromTime(double t);
double DateFromTime(double t);
double WeekDay(double t);
double HourFromTime(double t);
double MinFromTime(double t);
double SecFromTime(double t);
double MsFromTime(double t);

// The days before month 0-11 (12 gives the year's length) in a common or a
// leap year.
int DaysBeforeMonth(int month, bool leap);

double MakeTime(double hour, double minute, double second, double ms);
double MakeDay(double year, double month, double date);
double MakeDate(double day, double time);
double TimeClip(double t);

// The fields of a time value, each a whole number (the value must be
// finite): the broken-down time handed to the host's locale formatter.
BrokenDownTime SplitTime(double t);

}  // namespace velka
