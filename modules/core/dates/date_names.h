/*
 * Holds the English day and month names, indexed like tm_wday (0 is Sunday) and tm_mon (0 is
 * January); date formatting and parsing both rely on this order.
 */
#pragma once

namespace velka {

// The English names of HTTP and cookie dates.
inline constexpr const char* kWeekdayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
inline constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace velka
