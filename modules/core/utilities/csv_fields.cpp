/*
 * Reads one comma-separated field at a time, with the caller's position as the only state carried
 * from call to call. The typed readers note where a field starts and take their value from there,
 * while ScanCsvField, or the loops of ReadCsvString for quoted text, moves the position on.
 * ReadCsvText builds on them: it looks a number up in the language table or reads a string and
 * rewrites it in place.
 */
#include "core/utilities/csv_fields.h"

#include "core/language/language_table.h"
#include "core/text/ascii.h"
#include "core/text/number_text.h"
#include "core/text/system_casing.h"
#include "core/text/uni_string.h"

namespace velka {

namespace {

// Up to two hexadecimal digits; -1 when there is none.
int ReadHexPair(const char16_t*& p) {
    // The value stays -1 until a digit is seen; a single digit is accepted, so "f" before another
    // character gives 15.
    int value = -1;
    for (int i = 0; i < 2 && AsciiHexValue(*p) >= 0; ++i, ++p)
        value = (value < 0 ? 0 : value * 16) + AsciiHexValue(*p);
    return value;
}

int LineRemaining(const char16_t* p) {
    int n = 0;
    while (p[n] && p[n] != u'\n' && p[n] != u'\r') ++n;
    return n;
}

}  // namespace

void SkipWhiteSpace(const char16_t*& position) {
    while (*position && SystemIsSpace(*position)) ++position;
}

int ScanCsvField(const char16_t*& position, char16_t separator, bool trim) {
    SkipWhiteSpace(position);
    const char16_t* start = position;
    bool quoted = false;
    // Separators inside quotes belong to the field: "a,b" written in quotes has length 5, quotes
    // included.
    while (*position && (quoted || *position != separator)) {
        if (*position == u'"' && separator != u'"') quoted = !quoted;
        ++position;
    }
    const char16_t* end = position;
    if (trim) {
        while (end > start && SystemIsSpace(end[-1])) --end;
    }
    // At the end of the text the position stays on the terminator, so reading further fields gives
    // length 0. The separator must not be 0, or the terminator itself would be stepped over.
    if (*position == separator) ++position;
    return static_cast<int>(end - start);
}

int ReadCsvToken(const char16_t*& position, UniString& out) {
    // Skipped here as well as in the scan, so that start and the length answered by the scan refer
    // to the same first character.
    SkipWhiteSpace(position);
    const char16_t* start = position;
    int length = ScanCsvField(position, u',', true);
    out.SetTextNOrThrow(start, length);
    return length;
}

int ReadCsvString(const char16_t*& position, UniString& out) {
    SkipWhiteSpace(position);
    if (*position != u'"') return ReadCsvToken(position, out);
    // White space behind the opening quote is kept. Without a closing quote the text runs to the
    // end, commas included.
    const char16_t* start = ++position;
    while (*position && *position != u'"') ++position;
    int length = static_cast<int>(position - start);
    out.SetTextNOrThrow(start, length);
    while (*position && *position != u',') ++position;
    if (*position == u',') ++position;
    return length;
}

int ReadCsvValue(const char16_t*& position, int& value) {
    SkipWhiteSpace(position);
    const char16_t* start = position;
    value = 0;
    if (*start == u'#') {
        const char16_t* p = start + 1;
        // Seven is the "#" and six digits. "#ff8000" gives 255 | 128 << 8 | 0 = 33023.
        if (LineRemaining(start) >= 7) {
            int red = ReadHexPair(p);
            // A missing pair passes -1 on to the next colour, so checking blue alone covers all
            // three.
            int green = red < 0 ? -1 : ReadHexPair(p);
            int blue = green < 0 ? -1 : ReadHexPair(p);
            if (blue >= 0) value = red | green << 8 | blue << 16;
        }
    } else if (*start && *start != u',') {
        value = UniAtoi(start);
    }
    return ScanCsvField(position, u',', true);
}

int ReadCsvStringOrValue(const char16_t*& position, UniString& out, int& value) {
    SkipWhiteSpace(position);
    // Only one of the two results is written: value keeps its old content for a quoted field, out
    // for any other.
    if (*position == u'"') return ReadCsvString(position, out);
    return ReadCsvValue(position, value);
}

int ReadCsvText(const char16_t*& position, UniString& out) {
    SkipWhiteSpace(position);
    if (*position >= u'0' && *position <= u'9') {
        int id = UniAtoi(position);
        // The id is already taken, so this only moves the position past the field.
        ScanCsvField(position, u',', true);
        if (GlobalLanguageTable) {
            GlobalLanguageTable->GetString(id, out);
        } else {
            out.Empty();
        }
        return id;
    }
    ReadCsvString(position, out);
    // "\n" stands for a line break, shown as a carriage return.
    char16_t* text = out.Text();
    if (text) {
        char16_t* write = text;
        for (const char16_t* read = text; *read; ++read) {
            if (read[0] == u'\\' && read[1] == u'n') {
                *write++ = u'\r';
                // Skips the "n" too, so each pair shrinks to one character and writing never
                // overtakes reading.
                ++read;
            } else {
                *write++ = *read;
            }
        }
        *write = 0;
    }
    return 0;
}

}  // namespace velka
