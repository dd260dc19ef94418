/*
 * Formats by walking the UTF-16 format once, copying plain units and parsing each directive into
 * its flags, width, precision and length. Text and character conversions are laid out here,
 * because the C library does not know these UTF-16 forms. Numeric ones are rebuilt as a narrow
 * directive, printed by snprintf into a local array and widened into the output. All output goes
 * through one bounded writer, which adds the terminator at the end.
 */
#include "core/text/uni_format.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace velka {

namespace {

// Bounded output that drops what does not fit. One unit is kept back for the terminator: with size
// 4, Put stores three units and Finish writes the 0 at index 3. With size 0 nothing is stored, not
// even the terminator.
class UnitWriter {
public:
    UnitWriter(char16_t* buffer, int size) : buffer_(buffer), size_(size) {}
    void Put(char16_t unit) {
        if (written_ + 1 < size_) buffer_[written_++] = unit;
    }
    void Pad(int count, char16_t unit) {
        for (int i = 0; i < count; ++i) Put(unit);
    }
    int Finish() {
        if (size_ > 0) buffer_[written_] = 0;
        return written_;
    }

private:
    char16_t* buffer_;
    int size_;
    int written_ = 0;
};

// One conversion directive, as far as the text conversions need it; the
// numeric ones are handed to the C library as written.
struct Directive {
    bool left_align = false;
    int width = 0;
    // Negative means that no precision was given, which differs from 0: "%.0s" prints no
    // characters, "%s" the whole text.
    int precision = -1;
    char length[3] = {0, 0, 0};
};

// Writes a text of 8-bit or 16-bit characters with width and precision.
template <typename Char>
void PutText(UnitWriter& out, const Directive& directive, const Char* text) {
    static const char kNull[] = "(null)";
    if (!text) {
        PutText(out, directive, kNull);
        return;
    }
    // The precision is tested before the character is read, so a text with a precision need not be
    // terminated as long as it holds that many characters.
    int length = 0;
    while ((directive.precision < 0 || length < directive.precision) && text[length]) ++length;
    // For width 5 and the text "abc" the padding is 2, placed before or after the text. It is made
    // of spaces even if the directive has a 0 flag.
    int padding = directive.width > length ? directive.width - length : 0;
    if (!directive.left_align) out.Pad(padding, u' ');
    for (int i = 0; i < length; ++i) {
        // Going through the unsigned type keeps byte 0xE9 at U+00E9; a signed char would be
        // extended to 0xFFE9.
        out.Put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i])));
    }
    if (directive.left_align) out.Pad(padding, u' ');
}

bool IsNarrowLength(const Directive& directive) {
    return directive.length[0] == 'h';
}

}  // namespace

int FormatUni(char16_t* buffer, int size, const char16_t* format, va_list args) {
    UnitWriter out(buffer, size);
    if (!format) return out.Finish();
    va_list ap;
    // Arguments are read from a copy, which leaves the caller's list where it was. The copy is
    // made after the null check, so that early return has no va_end to match.
    va_copy(ap, args);
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out.Put(*p++);
            continue;
        }
        const char16_t* start = p++;
        if (*p == u'%') {
            out.Put(u'%');
            ++p;
            continue;
        }
        // Narrow copy of the directive for the C library ("%-08.3lld" at most a
        // few dozen characters).
        char narrow[64];
        int n = 0;
        narrow[n++] = '%';
        Directive directive;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            if (*p == u'-') directive.left_align = true;
            // Flags beyond this limit are parsed but not copied, which leaves room in the array
            // for the width, precision, length and conversion added later.
            if (n < 40) narrow[n++] = static_cast<char>(*p);
            ++p;
        }
        // Arguments are taken in printf's order, width, then precision, then value; reading them
        // in another order would pair values with the wrong types.
        if (*p == u'*') {
            directive.width = va_arg(ap, int);
            if (directive.width < 0) {
                directive.left_align = true;
                directive.width = -directive.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                // The bound keeps the multiplication from overflowing: "1234567" stops at 123456
                // and the last digit is skipped.
                if (directive.width < 100000) directive.width = directive.width * 10 + (*p - u'0');
                ++p;
            }
        }
        if (*p == u'.') {
            ++p;
            // A point without digits means precision 0, as in printf.
            directive.precision = 0;
            if (*p == u'*') {
                // A negative argument counts as no precision: PutText then takes the whole text,
                // and the numeric path leaves the point out.
                directive.precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    if (directive.precision < 100000) directive.precision = directive.precision * 10 + (*p - u'0');
                    ++p;
                }
            }
        }
        int length_count = 0;
        while ((*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't') &&
               length_count < 2) {
            directive.length[length_count++] = static_cast<char>(*p++);
        }
        char16_t conversion = *p;
        // The format ended inside a directive, as in "abc%5": the unfinished part prints nothing,
        // and leaving the loop still reaches va_end.
        if (!conversion) break;
        ++p;
        switch (conversion) {
            case u's':
                if (IsNarrowLength(directive)) {
                    PutText(out, directive, va_arg(ap, const char*));
                } else {
                    PutText(out, directive, va_arg(ap, const char16_t*));
                }
                // Inside the switch, continue goes on with the format loop, so finished text
                // conversions skip the numeric part below.
                continue;
            case u'S':
                PutText(out, directive, va_arg(ap, const char*));
                continue;
            case u'c':
            case u'C': {
                char16_t unit = static_cast<char16_t>(va_arg(ap, int));
                // A char argument arrives promoted to int, so a negative one would become a unit
                // like 0xFFE9; the mask brings it back to 0x00E9.
                if (conversion == u'C' || IsNarrowLength(directive)) unit &= 0xFF;
                const char16_t text[2] = {unit, 0};
                Directive whole = directive;
                // Precision has no meaning for a single character; if kept, "%.0c" would lose it.
                whole.precision = -1;
                PutText(out, whole, text);
                continue;
            }
            default:
                break;
        }
        // Numeric conversions: rebuild the directive with the width and precision
        // resolved and let the C library format it.
        if (directive.width) n += std::snprintf(narrow + n, sizeof narrow - n, "%d", directive.width);
        if (directive.precision >= 0) n += std::snprintf(narrow + n, sizeof narrow - n, ".%d", directive.precision);
        for (int i = 0; i < length_count; ++i) narrow[n++] = directive.length[i];
        narrow[n++] = static_cast<char>(conversion);
        narrow[n] = 0;
        char digits[512];
        int produced = -1;
        switch (conversion) {
            case u'd':
            case u'i':
            case u'u':
            case u'o':
            case u'x':
            case u'X':
                if (directive.length[0] == 'l' && directive.length[1] == 'l') {
                    produced = std::snprintf(digits, sizeof digits, narrow, va_arg(ap, long long));
                } else if (directive.length[0] == 'l' || directive.length[0] == 'z' || directive.length[0] == 'j' ||
                           directive.length[0] == 't') {
                    produced = std::snprintf(digits, sizeof digits, narrow, va_arg(ap, long));
                } else {
                    // Arguments of type char and short also arrive as int; the "hh" or "h" kept in
                    // the narrow directive makes snprintf convert them back.
                    produced = std::snprintf(digits, sizeof digits, narrow, va_arg(ap, int));
                }
                break;
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                if (directive.length[0] == 'L') {
                    produced = std::snprintf(digits, sizeof digits, narrow, va_arg(ap, long double));
                } else {
                    produced = std::snprintf(digits, sizeof digits, narrow, va_arg(ap, double));
                }
                break;
            case u'p':
                produced = std::snprintf(digits, sizeof digits, "%p", va_arg(ap, void*));
                break;
            // "%n" ends here too, so it is printed and stores nothing.
            default:
                // Unknown conversion: copy it as written.
                for (const char16_t* q = start; q < p; ++q) out.Put(*q);
                continue;
        }
        if (produced < 0) continue;
        // snprintf answers the length the full result would have had, which can exceed the array;
        // the clamp limits the copy to the 511 characters stored.
        int count = produced < static_cast<int>(sizeof digits) ? produced : static_cast<int>(sizeof digits) - 1;
        for (int i = 0; i < count; ++i) out.Put(static_cast<unsigned char>(digits[i]));
    }
    va_end(ap);
    return out.Finish();
}

}  // namespace velka
