/*
 * Expands a date template into UTF-16 text in one pass over its bytes. FormatDateText checks the
 * room for each piece first, then PutNumber checks the field's range and Put writes without
 * further checks, moving the shared position on. The first failure ends the pass with 0.
 */
#include "core/dates/date_formatter.h"

#include <cstdio>

#include "core/dates/date_names.h"

namespace velka {

namespace {

// Writes ASCII text at the position; the room was checked by the caller.
void Put(const char* text, char16_t* out, int& position) {
    for (; *text; ++text) out[position++] = static_cast<unsigned char>(*text);
}

bool PutNumber(int value, int low, int high, char16_t* out, int& position) {
    if (value < low || value > high) return false;
    // Sixteen bytes hold the longest number let through, the five digits of a year, with its
    // terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    Put(digits, out, position);
    return true;
}

}  // namespace

int FormatDateText(const std::tm* time, const char* format, char16_t* out, int size) {
    if (!time || !format || !out || size <= 0) return 0;
    int position = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != kDateCode) {
            if (position + 1 >= size) return 0;
            // The cast keeps bytes from 0x80 up as the units 0x80 to 0xFF instead of
            // sign-extending them.
            out[position++] = static_cast<unsigned char>(*p);
            continue;
        }
        char letter = *++p;
        // A code byte at the very end of the template has no letter and is dropped; the text
        // before it still counts.
        if (!letter) break;
        // The longest output of the code plus one unit for the terminator: five year digits, three
        // letters or two digits. Letters that write nothing also need the room of 3.
        int room = letter == 'Y' ? 6 : (letter == 'w' || letter == 'n') ? 4 : 3;
        if (position + room > size) return 0;
        bool ok = true;
        switch (letter) {
        case 'h': ok = PutNumber(time->tm_hour, 0, 23, out, position); break;
        case 'm': ok = PutNumber(time->tm_min, 0, 59, out, position); break;
        case 's': ok = PutNumber(time->tm_sec, 0, 59, out, position); break;
        case 'D': ok = PutNumber(time->tm_mday, 1, 31, out, position); break;
        case 'M': ok = PutNumber(time->tm_mon + 1, 1, 12, out, position); break;
        // tm_year counts from 1900, so 2005 is 105 and gives "05"; a year before 1900 leaves a
        // negative remainder and fails.
        case 'y': ok = PutNumber(time->tm_year % 100, 0, 99, out, position); break;
        // Five digits at most: the calendar of the system ends in 30827.
        case 'Y': ok = PutNumber(time->tm_year + 1900, 1900, 99999, out, position); break;
        case 'w':
            ok = time->tm_wday >= 0 && time->tm_wday <= 6;
            if (ok) Put(kWeekdayAbbreviations[time->tm_wday], out, position);
            break;
        case 'n':
            ok = time->tm_mon >= 0 && time->tm_mon <= 11;
            if (ok) Put(kMonthAbbreviations[time->tm_mon], out, position);
            break;
        default: break;
        }
        if (!ok) return 0;
    }
    if (position >= size) return 0;
    out[position] = 0;
    return 1;
}

}  // namespace velka
