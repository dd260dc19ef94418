/*
 * Writes a time value as text in the form a DateTextType selects. FormatDateText splits the time
 * into calendar fields, offers the locale forms to the host's hook and, if the host declines,
 * formats them itself as narrow text that it widens into the caller's buffer. That buffer must
 * have room for kDateTextCapacity units.
 */
#include "ecmascript/builtins/date/date_text.h"

#include <cmath>
#include <cstdio>

#include "ecmascript/builtins/date/date_host_hooks.h"
#include "ecmascript/builtins/date/date_time.h"
#include "ecmascript/builtins/date/local_time.h"

namespace velka {

// The date parser matches against these names too and takes the index as the month, so order and
// spelling matter to both.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

namespace {

// The zone as +hhmm: the offset of local time in whole minutes.
int ZoneNumber(double local, double t) {
    // 330 minutes become 30 + 500 = 530, printed as +0530; -210 become -30 - 300 = -330, printed
    // as -0330.
    int minutes = static_cast<int>((local - t) / kMsPerMinute);
    return minutes % 60 + (minutes / 60) * 100;
}

// The result is the hook's mode number; -1 keeps the text away from the host.
int HostLocaleMode(DateTextType type) {
    switch (type) {
        case DateTextType::kLocaleDateString:
            return 0;
        case DateTextType::kLocaleTimeString:
            return 1;
        case DateTextType::kLocaleString:
            return 2;
        default:
            return -1;
    }
}

int FormatOwnText(DateTextType type, const BrokenDownTime& f, int zone, char* text, size_t size) {
    const char* weekday = kWeekdayNames[f.weekday];
    const char* month = kMonthNames[f.month];
    switch (type) {
        case DateTextType::kString:
            return std::snprintf(text, size, "%.3s, %02d %.3s %04d %02d:%02d:%02d GMT%+05d", weekday, f.day, month,
                                 f.year, f.hours, f.minutes, f.seconds, zone);
        case DateTextType::kLocaleString:
            return std::snprintf(text, size, "%s %s %02d, %02d:%02d:%02d GMT%+05d %04d", weekday, month, f.day,
                                 f.hours, f.minutes, f.seconds, zone, f.year);
        case DateTextType::kUtcString:
            return std::snprintf(text, size, "%.3s, %02d %.3s %04d %02d:%02d:%02d GMT", weekday, f.day, month,
                                 f.year, f.hours, f.minutes, f.seconds);
        case DateTextType::kDateString:
            return std::snprintf(text, size, "%.3s, %02d %.3s %04d", weekday, f.day, month, f.year);
        case DateTextType::kTimeString:
        case DateTextType::kLocaleTimeString:
            return std::snprintf(text, size, "%02d:%02d:%02d GMT%+05d", f.hours, f.minutes, f.seconds, zone);
        case DateTextType::kLocaleDateString:
            // Here 3 is a minimum width, not a limit as in %.3s, so the names appear in full:
            // Thursday January 01, 1970.
            return std::snprintf(text, size, "%3s %3s %02d, %04d", weekday, month, f.day, f.year);
    }
    return -1;
}

}  // namespace

size_t FormatDateText(DateTextType type, double t, char16_t* buffer) {
    char text[kDateTextCapacity];
    int length;
    // NaN has no calendar fields, so it is answered before splitting and without asking the host.
    if (std::isnan(t)) {
        length = std::snprintf(text, sizeof text, "NaN");
    } else {
        double local = type == DateTextType::kUtcString ? t : LocalTime(t);
        BrokenDownTime fields = SplitTime(local);
        int mode = HostLocaleMode(type);
        if (mode >= 0) {
            // Should the hook report success without writing, the scan below finds an empty text.
            buffer[0] = 0;
            int answer = GetDateHostHooks().format_locale_date(mode, buffer, fields);
            if (answer == -2) throw -2;
            if (answer >= 0) {
                size_t host_length = 0;
                while (host_length + 1 < kDateTextCapacity && buffer[host_length] != 0) ++host_length;
                buffer[host_length] = 0;
                return host_length;
            }
        }
        length = FormatOwnText(type, fields, ZoneNumber(local, t), text, sizeof text);
    }
    // snprintf returns the length the full text needs, so a value at or above the capacity means
    // it was cut off.
    if (length < 0 || length >= kDateTextCapacity) throw -2;
    // Runs through i == length to copy the terminator as well.
    for (int i = 0; i <= length; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
    return static_cast<size_t>(length);
}

}  // namespace velka
