#include "ecmascript/regexp/case_folding.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace velka {

namespace {

// The C library's Unicode case mapping; the process's own locale may be the
// plain "C" one, which maps ASCII only.
locale_t UnicodeLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

char16_t FoldWideCharacter(char16_t c) {
    if (c >= 0xd800 && c <= 0xdfff) return c;
    locale_t locale = UnicodeLocale();
    wint_t upper = locale ? towupper_l(c, locale) : towupper(c);
    if (upper < 128 || upper > 0xffff) return c;
    return static_cast<char16_t>(upper);
}

}  // namespace velka
