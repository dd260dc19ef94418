#include "core/dates/date_parser.h"

#include <cwchar>
#include <string>

#include "core/dates/date_names.h"
#include "core/text/ascii.h"
#include "platform/clib/time_functions.h"

namespace velka {

namespace {

enum class WeekdayGroup { kNumeric, kShort, kLong, kAsctime };

// Compares the first count characters of text with a name, folding ASCII
// letters; the name must be at least count characters long.
bool MatchesName(const wchar_t* text, std::size_t count, const char* name) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!name[i] || LowerAscii(text[i]) != LowerAscii(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

int FindName(const wchar_t* text, std::size_t count, const char* const* names, int name_count) {
    for (int i = 0; i < name_count; ++i)
        if (MatchesName(text, count, names[i])) return i;
    return -1;
}

// The fields one scan format fills, in the order the format takes them.
enum class Field { kDay, kMonthName, kMonthNumber, kYear, kHours, kMinutes, kSeconds };

struct ScanFormat {
    const wchar_t* format;
    int field_count;
    Field fields[6];
};

// Fields as taken from one successful scan.
struct ScannedDate {
    unsigned day = 0, month_number = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    wchar_t month[3] = {};
    bool month_is_number = false;
};

constexpr ScanFormat kNumericFormats[] = {
    {L"%u%*1[ -]%3lc%*1[ -]%u %u:%u:%u", 6,
     {Field::kDay, Field::kMonthName, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
    {L"%u%*1[ -]%3lc%*1[ -]%u %u:%u", 5, {Field::kDay, Field::kMonthName, Field::kYear, Field::kHours, Field::kMinutes}},
};

constexpr ScanFormat kLongFormats[] = {
    {L"%u-%3lc-%u %u:%u:%u", 6,
     {Field::kDay, Field::kMonthName, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
    {L"%u-%u-%u %u:%u:%u", 6,
     {Field::kDay, Field::kMonthNumber, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
    {L"%u%*1[ -]%3lc%*[^ -]%*1[ -]%u %u:%u:%u", 6,
     {Field::kDay, Field::kMonthName, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
    {L"%u%*1[ -]%3lc%*1[ -]%u %u:%u:%u", 6,
     {Field::kDay, Field::kMonthName, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
};

constexpr ScanFormat kAsctimeFormats[] = {
    {L"%3lc%*[^ ] %u %u:%u:%u %u", 6,
     {Field::kMonthName, Field::kDay, Field::kHours, Field::kMinutes, Field::kSeconds, Field::kYear}},
    {L"%3lc %u %u:%u:%u %u", 6,
     {Field::kMonthName, Field::kDay, Field::kHours, Field::kMinutes, Field::kSeconds, Field::kYear}},
    {L"%3lc%*[^ ] %u %u:%u:%u %u", 6,
     {Field::kMonthName, Field::kDay, Field::kHours, Field::kMinutes, Field::kSeconds, Field::kYear}},
    {L"%3lc %u, %u, %u:%u:%u", 6,
     {Field::kMonthName, Field::kDay, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
    {L"%3lc%*[^ ] %u, %u, %u:%u:%u", 6,
     {Field::kMonthName, Field::kDay, Field::kYear, Field::kHours, Field::kMinutes, Field::kSeconds}},
};

// Runs one format with the wide formatted scan; true when it filled every
// field it names. The month is taken with %3lc: in the C library's wide scan
// a plain %c stores multibyte characters, not wide ones.
bool Scan(const wchar_t* text, const ScanFormat& format, ScannedDate& date) {
    void* targets[6];
    for (int i = 0; i < format.field_count; ++i) {
        switch (format.fields[i]) {
        case Field::kDay: targets[i] = &date.day; break;
        case Field::kMonthName: targets[i] = date.month; break;
        case Field::kMonthNumber:
            targets[i] = &date.month_number;
            date.month_is_number = true;
            break;
        case Field::kYear: targets[i] = &date.year; break;
        case Field::kHours: targets[i] = &date.hours; break;
        case Field::kMinutes: targets[i] = &date.minutes; break;
        case Field::kSeconds: targets[i] = &date.seconds; break;
        }
    }
    int filled = std::swscanf(text, format.format, targets[0], targets[1], targets[2], targets[3], targets[4],
                              format.field_count > 5 ? targets[5] : nullptr);
    return filled == format.field_count;
}

template <std::size_t N>
bool ScanAny(const wchar_t* text, const ScanFormat (&formats)[N], ScannedDate& date) {
    for (const ScanFormat& format : formats) {
        date = ScannedDate{};
        if (Scan(text, format, date)) return true;
    }
    return false;
}

}  // namespace

int ParseDateFields(const char16_t* text, std::tm* out) {
    if (!text || !out) return 0;
    std::wstring wide;
    for (const char16_t* p = text; *p; ++p) wide += static_cast<wchar_t>(*p);
    const wchar_t* p = wide.c_str();

    // 1. The weekday word, which also chooses the group of formats.
    WeekdayGroup group;
    int weekday = 0;
    if (IsAsciiDigit(*p)) {
        group = WeekdayGroup::kNumeric;
    } else if (IsAsciiLetter(*p)) {
        std::size_t length = 0;
        while (IsAsciiLetter(p[length])) ++length;
        if (length == 3) {
            group = WeekdayGroup::kShort;
            weekday = FindName(p, 3, kWeekdayAbbreviations, 7);
        } else {
            group = WeekdayGroup::kLong;
            weekday = FindName(p, length, kWeekdayNames, 7);
        }
        if (weekday < 0) return 0;
        p += length;
    } else {
        group = WeekdayGroup::kLong;
    }
    out->tm_wday = weekday;

    // 2. Commas and spaces up to the date itself.
    while (*p && !IsAsciiLetter(*p) && !IsAsciiDigit(*p)) ++p;

    // 3. After a three-letter weekday a month name starts the asctime form.
    if (group == WeekdayGroup::kShort && IsAsciiLetter(*p)) group = WeekdayGroup::kAsctime;
    else if (!IsAsciiDigit(*p))
        return 0;

    // 4. The formats of the group, in order.
    ScannedDate date;
    bool scanned = group == WeekdayGroup::kLong      ? ScanAny(p, kLongFormats, date)
                   : group == WeekdayGroup::kAsctime ? ScanAny(p, kAsctimeFormats, date)
                                                    : ScanAny(p, kNumericFormats, date);
    if (!scanned) return 0;

    // 5. Years: four digits, or two digits standing for 1970 to 2069.
    int year = static_cast<int>(date.year);
    if (date.year >= 1900) year -= 1900;
    else if (date.year < 70) year += 100;
    out->tm_year = year;

    // 6. The month by its abbreviation; a month number stands for its own.
    int month;
    if (date.month_is_number) month = date.month_number >= 1 && date.month_number <= 12 ? int(date.month_number) - 1 : -1;
    else month = FindName(date.month, 3, kMonthAbbreviations, 12);
    if (month < 0) return 0;
    out->tm_mon = month;

    // 7. The rest as scanned.
    out->tm_mday = static_cast<int>(date.day);
    out->tm_hour = static_cast<int>(date.hours);
    out->tm_min = static_cast<int>(date.minutes);
    out->tm_sec = static_cast<int>(date.seconds);
    out->tm_isdst = 0;
    return 1;
}

clib::TimeSeconds ParseHttpDate(const char16_t* text) {
    std::tm date{};
    if (!ParseDateFields(text, &date)) return 0;
    if (date.tm_year < 70) return 1;
    if (date.tm_year == 70 &&
        (date.tm_mon == 0 || date.tm_mday < 1 || (date.tm_hour == 0 && date.tm_min == 0 && date.tm_sec == 0)))
        return 1;
    if (date.tm_year > 136) date.tm_year = 136;
    clib::TimeSeconds seconds = clib::mktime(&date);
    return seconds == -1 ? 0 : seconds;
}

clib::TimeSeconds ParseHttpDate8(const char* text) {
    if (!text) return 0;
    char16_t wide[1024];
    int length = 0;
    for (; text[length] && length < 1023; ++length) wide[length] = static_cast<unsigned char>(text[length]);
    wide[length] = 0;
    return ParseHttpDate(wide);
}

}  // namespace velka
