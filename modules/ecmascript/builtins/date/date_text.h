#pragma once

#include <cstddef>

#include "core/dates/date_names.h"

namespace velka {

// The text forms of Date.prototype (toString and its family).
enum class DateTextType {
    kString = 0,
    kLocaleString = 1,
    kUtcString = 2,
    kDateString = 3,
    kTimeString = 4,
    kLocaleDateString = 5,
    kLocaleTimeString = 6,
};

// The month names (0 January); the weekday names are the core's.
extern const char* const kMonthNames[12];

// Writes the text of time value t into buffer (kDateTextCapacity units,
// terminated) and answers its length. "NaN" for a NaN time value. The locale
// types ask the host's formatter first. Throws -2 when the text does not fit
// or the host's formatter runs out of memory.
size_t FormatDateText(DateTextType type, double t, char16_t* buffer);

}  // namespace velka
