#pragma once

#include "ecmascript/builtins/date/date_time.h"

namespace velka {

// Room of the locale formatter's text buffer, terminator included.
inline constexpr int kDateTextCapacity = kLocaleDateTextCapacity;

// What Date asks of the host: the clock, the time zone, the locale's date
// conventions and its own date texts. They are the host layer's hooks
// unless an embedder (or a test) installs others.
struct DateHostHooks {
    // The current UTC time in milliseconds since 1970.
    double (*current_time)();
    // Milliseconds to add to UTC for local standard time (east positive).
    double (*time_zone_bias)();
    // Milliseconds that daylight saving adds at a time value.
    double (*daylight_bias)(double time);
    // 1 for United States conventions, 2 for others.
    int (*is_us_locale)();
    // Mode 0 date, 1 time, 2 both, into a buffer of kDateTextCapacity units:
    // 0 or more when the host wrote a terminated text, -2 out of memory, any
    // other negative answer when the engine formats the text itself.
    int (*format_locale_date)(int mode, char16_t* buffer, const BrokenDownTime& fields);
};

void SetDateHostHooks(const DateHostHooks& hooks);
const DateHostHooks& GetDateHostHooks();
// The host layer's hooks (HostCurrentTime, HostGetTimeZoneBias, ...).
DateHostHooks DefaultDateHostHooks();

}  // namespace velka
