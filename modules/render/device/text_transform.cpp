/*
 * Applies CSS text transforms one character at a time and splits text into runs of equal
 * upper-case class.
 */
#include "render/device/text_transform.h"

#include <cwctype>

#include "core/text/uni_case.h"

namespace velka {

namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;

}  // namespace

bool IsUpperCase(char16_t c) {
    return std::iswupper(static_cast<wint_t>(c)) != 0;
}

void TransformText(const char16_t* source, char16_t* destination, int length, int flags) {
    for (int i = 0; i < length; ++i) {
        char16_t c = source[i];
        if (c == kNoBreakSpace) {
            destination[i] = u' ';
            continue;
        }
        if (flags & kTextCapitalize) {
            // The character before is read from the destination, where a no-break space already is
            // a plain space, so the letter after one is capitalized too.
            bool starts_word = i == 0 ? (flags & kTextBeginsWord) != 0
                                      : std::iswspace(static_cast<wint_t>(destination[i - 1])) != 0;
            if (starts_word) c = UniCharToUpper(c);
        }
        if (flags & kTextUppercase)
            c = UniCharToUpper(c);
        else if (flags & kTextLowercase)
            c = UniCharToLower(c);
        destination[i] = c;
    }
}

// "ABc1" yields 2 and then 2, as a digit is not upper case either.
int CountCaseRun(const char16_t* text, int length) {
    if (length <= 0) return 0;
    bool upper = IsUpperCase(text[0]);
    int run = 1;
    while (run < length && text[run] != 0 && IsUpperCase(text[run]) == upper) ++run;
    return run;
}

}  // namespace velka
