#pragma once

#include <cstddef>

namespace velka {

// Reads a date text (Date.parse, new Date(text)) into a time value, not
// clipped; NaN when the text holds no date or time. Knows RFC 1123 forms
// ("Thu, 01 Jan 1970 00:00:00 GMT"), ISO dates (2000-01-31), US and European
// numeric dates (their order follows the host's locale conventions, asked
// once per engine), month and weekday names and their prefixes, times with
// AM/PM and zones (GMT, UTC, +hhmm, EST-0500). Missing date parts come from
// today's local date; without a zone the text is local time.
double DateParse(const char16_t* text, size_t length);

}  // namespace velka
