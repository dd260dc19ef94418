/*
 * Turns free-form date text into a time value in one pass from left to right. Parse offers the
 * text at the cursor to a fixed sequence of Try methods; each takes its piece and moves the
 * cursor, or fails and leaves the reader unchanged. The have flags stop a part from being read
 * twice and also settle what a bare number means, since year, day and time are tried in that
 * order. Text that no method takes is skipped. Finally, missing date parts are filled in from
 * today and the zone offset is subtracted to reach UTC.
 */
#include "ecmascript/builtins/date/date_parser.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <limits>

#include "core/text/ascii.h"
#include "core/text/keyword_match.h"
#include "ecmascript/builtins/date/date_host_hooks.h"
#include "ecmascript/builtins/date/date_text.h"
#include "ecmascript/builtins/date/date_time.h"
#include "ecmascript/builtins/date/local_time.h"
#include "ecmascript/engine/script_engine_state.h"

namespace velka {

namespace {

constexpr int kUsLocale = 1;

bool IsWideSpace(char16_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Good for one Parse call, which uses up cursor_ and the fields. It points into the caller's text,
// which must outlive it; end_ bounds the reading, so no terminator is needed.
class DateTextReader {
public:
    DateTextReader(const char16_t* text, size_t length, int locale_kind)
        : cursor_(text), end_(text + length), locale_kind_(locale_kind) {}

    double Parse();

private:
    bool AtSeparatorOrEnd(const char16_t* p) const { return p == end_ || IsWideSpace(*p) || *p == ','; }
    // Digits from p: their count (0 when none) and value; end receives the
    // first unit after them.
    int ReadDigits(const char16_t* p, int& value, const char16_t*& after) const;
    // A run of letters at least three long that starts one of the names.
    int MatchNamePrefix(const char* const* names, int count, const char16_t*& after) const;
    // A word up to white space, ',' or the end, of exactly n units.
    bool WordOfLength(int n) const;

    bool TryWeekday();
    bool TryMonthName();
    bool TryIsoDate();
    bool TryUsDate();
    bool TryEuropeanDate();
    bool TryFourDigitYear();
    bool TryDayNumber();
    bool TryTime();
    bool TryAmPm();
    bool TryZone();
    // One or two digits with a value from low to high.
    bool ReadField(const char16_t*& p, int& value, int low, int high) const;
    // One of the separator characters.
    bool TakeSeparator(const char16_t*& p, const char* separators) const;
    // Records a numeric date (month 1-12) read up to after.
    bool SetDate(int year, int month, int day, const char16_t* after);
    // A two- or four-digit year (two digits get 1900 added).
    bool ReadShortOrFullYear(const char16_t*& p, int& year) const;

    const char16_t* cursor_;
    const char16_t* end_;
    int locale_kind_;
    bool have_year_ = false, have_month_ = false, have_day_ = false, have_time_ = false;
    bool have_marker_ = false, have_zone_ = false;
    // month_ counts from 0, like the index into kMonthNames; SetDate subtracts 1 from the numeric
    // forms to match.
    int year_ = 0, month_ = 0, day_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0;
    // The zone's offset from UTC, east positive, with the sign on both parts: -0330 is -3 and -30.
    int zone_hours_ = 0, zone_minutes_ = 0;
};

// Callers pass one variable as both p and after, which works because p is taken by value.
int DateTextReader::ReadDigits(const char16_t* p, int& value, const char16_t*& after) const {
    int count = 0;
    long long number = 0;
    while (p < end_ && IsAsciiDigit(*p)) {
        // Growth stops at nine digits, so the value is at most 999999999 and fits an int, while
        // count still tells the true number of digits.
        if (number < 100000000) number = number * 10 + (*p - '0');
        ++p;
        ++count;
    }
    value = static_cast<int>(number);
    after = p;
    return count;
}

// Sept finds September; Ma is too short, and Marchy fails because the name ends before the letters
// do. The first match wins, and after is set only on a match.
int DateTextReader::MatchNamePrefix(const char* const* names, int count, const char16_t*& after) const {
    const char16_t* p = cursor_;
    while (p < end_ && IsAsciiLetter(*p)) ++p;
    size_t length = static_cast<size_t>(p - cursor_);
    if (length < 3) return -1;
    for (int index = 0; index < count; ++index) {
        const char* name = names[index];
        size_t i = 0;
        while (i < length && name[i] != 0 &&
               LowerAscii(cursor_[i]) == LowerAscii(static_cast<char16_t>(name[i])))
            ++i;
        if (i == length) {
            after = p;
            return index;
        }
    }
    return -1;
}

// A true answer lets the caller compare n units without checking end_ again.
bool DateTextReader::WordOfLength(int n) const {
    const char16_t* p = cursor_;
    while (!AtSeparatorOrEnd(p)) ++p;
    return p - cursor_ == n;
}

// The weekday is dropped without being checked against the date.
bool DateTextReader::TryWeekday() {
    const char16_t* after;
    if (MatchNamePrefix(kWeekdayNames, 7, after) < 0) return false;
    cursor_ = after;
    return true;
}

bool DateTextReader::TryMonthName() {
    const char16_t* after;
    int month = MatchNamePrefix(kMonthNames, 12, after);
    if (month < 0) return false;
    month_ = month;
    have_month_ = true;
    cursor_ = after;
    return true;
}

// 99 gives 1999 and 05 gives 1905; any digit count other than two or four fails.
bool DateTextReader::ReadShortOrFullYear(const char16_t*& p, int& year) const {
    int digits = ReadDigits(p, year, p);
    if (digits == 2) {
        year += 1900;
        return true;
    }
    return digits == 4;
}

// Moves p even on failure, so callers work on a copy of cursor_ and commit it only on success.
bool DateTextReader::ReadField(const char16_t*& p, int& value, int low, int high) const {
    int digits = ReadDigits(p, value, p);
    return digits >= 1 && digits <= 2 && value >= low && value <= high;
}

bool DateTextReader::TakeSeparator(const char16_t*& p, const char* separators) const {
    // Zero is ruled out because strchr also finds the string's terminator, and units above 127
    // because narrowing could turn them into a separator.
    if (p == end_ || *p == 0 || *p > 127 || !std::strchr(separators, static_cast<char>(*p))) return false;
    ++p;
    return true;
}

bool DateTextReader::SetDate(int year, int month, int day, const char16_t* after) {
    year_ = year;
    month_ = month - 1;
    day_ = day;
    have_year_ = have_month_ = have_day_ = true;
    cursor_ = after;
    return true;
}

bool DateTextReader::TryIsoDate() {
    const char16_t* p = cursor_;
    int year, month, day;
    if (ReadDigits(p, year, p) != 4 || !TakeSeparator(p, "-/")) return false;
    // The second separator must repeat the first: 2000-01-31 and 2000/01/31 pass, 2000-01/31 does
    // not.
    const char separator[2] = {static_cast<char>(p[-1]), 0};
    if (!ReadField(p, month, 1, 12) || !TakeSeparator(p, separator) || !ReadField(p, day, 1, 31)) return false;
    while (p < end_ && IsWideSpace(*p)) ++p;
    return SetDate(year, month, day, p);
}

// 01/31/2000 is taken under both conventions, since 31 cannot be a month. 31/01/2000 fails the
// month range and is left to TryEuropeanDate.
bool DateTextReader::TryUsDate() {
    const char16_t* p = cursor_;
    int month, day, year;
    if (!ReadField(p, month, 1, 12) || !TakeSeparator(p, "/") || !ReadField(p, day, 1, 31) ||
        !TakeSeparator(p, "/") || !ReadShortOrFullYear(p, year)) {
        return false;
    }
    // Outside the United States 01/02 means the first of February: leave
    // such texts to the European form.
    if (locale_kind_ != kUsLocale && day <= 12) return false;
    return SetDate(year, month, day, p);
}

// Tried after the US form has failed, under US conventions too, so 31.01.2000 is 31 January there
// as well.
bool DateTextReader::TryEuropeanDate() {
    const char16_t* p = cursor_;
    int day, month, year;
    if (!ReadField(p, day, 1, 31) || !TakeSeparator(p, "-./") || !ReadField(p, month, 1, 12) ||
        !TakeSeparator(p, "-./") || !ReadShortOrFullYear(p, year)) {
        return false;
    }
    return SetDate(year, month, day, p);
}

bool DateTextReader::TryFourDigitYear() {
    const char16_t* p = cursor_;
    int year;
    if (ReadDigits(p, year, p) != 4 || !AtSeparatorOrEnd(p)) return false;
    if (p < end_) ++p;
    year_ = year;
    have_year_ = true;
    cursor_ = p;
    return true;
}

// The check for a separator leaves 10:30 to TryTime. In "Jan 5 10" the 5 becomes the day, and the
// 10, with the day known, becomes the hour.
bool DateTextReader::TryDayNumber() {
    const char16_t* p = cursor_;
    int day;
    int digits = ReadDigits(p, day, p);
    if (digits < 1 || digits > 2 || day > 31 || !AtSeparatorOrEnd(p)) return false;
    if (p < end_) ++p;
    day_ = day;
    have_day_ = true;
    cursor_ = p;
    return true;
}

// Takes one to three fields and leaves the rest 0: 10:30 gives 10, 30, 0. A value out of range
// rejects the piece before anything is stored.
bool DateTextReader::TryTime() {
    if (!IsAsciiDigit(*cursor_)) return false;
    const char16_t* p = cursor_;
    int fields[3] = {0, 0, 0};
    for (int field = 0; field < 3; ++field) {
        if (p == end_ || !IsAsciiDigit(*p)) break;
        ReadDigits(p, fields[field], p);
        if (p < end_ && *p == ':') {
            ++p;
        } else {
            break;
        }
    }
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
    hour_ = fields[0];
    minute_ = fields[1];
    second_ = fields[2];
    have_time_ = true;
    cursor_ = p;
    return true;
}

// Needs an hour from 1 to 12; hour_ starts at 0, so a marker ahead of the time is not taken. 12 AM
// becomes 0, 12 PM stays 12 and 1 PM becomes 13.
bool DateTextReader::TryAmPm() {
    if (!WordOfLength(2) || hour_ < 1 || hour_ > 12) return false;
    if (UniMatchesKeywordN(cursor_, "PM", 2)) {
        if (hour_ < 12) hour_ += 12;
    } else if (UniMatchesKeywordN(cursor_, "AM", 2)) {
        if (hour_ == 12) hour_ = 0;
    } else {
        return false;
    }
    have_marker_ = true;
    cursor_ += 2;
    return true;
}

// A bare UTC or GMT means offset zero. In GMT+0100 or EST-0500 the letters are skipped and only
// the number counts.
bool DateTextReader::TryZone() {
    if (WordOfLength(3) && (UniMatchesKeywordN(cursor_, "UTC", 3) || UniMatchesKeywordN(cursor_, "GMT", 3))) {
        zone_hours_ = zone_minutes_ = 0;
        have_zone_ = true;
        cursor_ += 3;
        return true;
    }
    const char16_t* p = cursor_;
    while (p < end_ && IsAsciiLetter(*p)) ++p;
    if (p == end_ || (*p != '+' && *p != '-' && !IsAsciiDigit(*p))) return false;
    bool negative = *p == '-';
    const char16_t* digits_at = (*p == '+' || *p == '-') ? p + 1 : p;
    int number;
    const char16_t* after;
    ReadDigits(digits_at, number, after);
    if (negative) number = -number;
    // Division truncates toward zero, so both parts keep the sign: -330 gives -3 and -30.
    int hours = number / 100;
    int minutes = number % 100;
    if (hours < -12 || hours > 12 || minutes < -59 || minutes > 59) return false;
    while (p < end_ && (*p == '+' || *p == '-' || IsAsciiDigit(*p))) ++p;
    zone_hours_ = hours;
    zone_minutes_ = minutes;
    have_zone_ = true;
    cursor_ = p;
    return true;
}

double DateTextReader::Parse() {
    if (cursor_ == end_) return std::numeric_limits<double>::quiet_NaN();
    // The loop ends because each round moves the cursor: a Try method succeeds only after taking
    // at least one unit, and the skipping at the bottom starts on a unit that is not white space.
    while (cursor_ < end_) {
        if (IsWideSpace(*cursor_) || *cursor_ == ',') {
            ++cursor_;
            continue;
        }
        if (TryWeekday()) continue;
        if (!have_year_) {
            // A numeric date sets all three parts, so these forms are tried only while none of
            // them is known.
            if (!have_month_ && !have_day_ && (TryIsoDate() || TryUsDate() || TryEuropeanDate())) continue;
            if (TryFourDigitYear()) continue;
        }
        if (!have_month_ && TryMonthName()) continue;
        if (!have_day_ && TryDayNumber()) continue;
        if (!have_time_ && TryTime()) continue;
        if (!have_marker_ && TryAmPm()) continue;
        if (!have_zone_ && TryZone()) continue;
        while (cursor_ < end_ && !IsWideSpace(*cursor_)) ++cursor_;
    }
    // A weekday, a zone or unknown words alone do not make a date.
    if (!have_year_ && !have_month_ && !have_day_ && !have_time_) return std::numeric_limits<double>::quiet_NaN();
    if (!have_year_ || !have_month_ || !have_day_) {
        // A text of just 10:30 means today at that time, and January 2000 takes today's day of the
        // month.
        double today = LocalTime(CurrentTime());
        if (!have_year_) year_ = static_cast<int>(YearFromTime(today));
        if (!have_month_) month_ = static_cast<int>(MonthFromTime(today));
        if (!have_day_) day_ = static_cast<int>(DateFromTime(today));
    }
    double day = MakeDay(year_, month_, day_);
    if (!have_zone_) {
        double local = MakeDate(day, MakeTime(hour_, minute_, second_, 0));
        // Brings the host's offset into the form of a written zone: 19800000 ms become 5 hours and
        // 30 minutes. fmod keeps the sign, so both parts agree for zones west of UTC.
        double bias = std::trunc(LocalTza() + DaylightSavingTa(local));
        zone_hours_ = static_cast<int>(std::trunc(bias / kMsPerHour));
        zone_minutes_ = static_cast<int>(std::trunc(std::fmod(bias, kMsPerHour) / kMsPerMinute));
    }
    // The parts may leave their usual ranges: 01:00 +0200 gives hour -1, which comes out as 23:00
    // on the day before.
    return MakeDate(day, MakeTime(hour_ - zone_hours_, minute_ - zone_minutes_, second_, 0));
}

// The locale kind, asked of the host at the first parse of the engine's life.
int DateLocaleKind() {
    // 0 means not asked yet. The answer is kept in the engine state, so hooks installed after the
    // first parse do not change how that engine orders numeric dates.
    int& kind = EngineState().date_state;
    if (kind == 0) kind = GetDateHostHooks().is_us_locale();
    return kind;
}

}  // namespace

double DateParse(const char16_t* text, size_t length) {
    return DateTextReader(text, length, DateLocaleKind()).Parse();
}

}  // namespace velka
