#include "core/text/system_casing.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace velka {

namespace {

// The process may run in the "C" locale, whose wide casing covers ASCII only;
// a private UTF-8 locale gives the full Unicode tables without touching the
// process locale. Without one, the process locale is the fallback.
locale_t UnicodeLocale() {
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (!made) made = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(nullptr));
        return made;
    }();
    return locale;
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace

char16_t SystemToLower(char16_t unit) {
    if (IsSurrogate(unit)) return unit;
    locale_t locale = UnicodeLocale();
    wint_t lower = locale ? towlower_l(unit, locale) : towlower(unit);
    // A mapping that leaves the BMP cannot be stored in one unit.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
}

char16_t SystemToUpper(char16_t unit) {
    if (IsSurrogate(unit)) return unit;
    locale_t locale = UnicodeLocale();
    wint_t upper = locale ? towupper_l(unit, locale) : towupper(unit);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

bool SystemIsSpace(char16_t unit) {
    if (IsSurrogate(unit)) return false;
    locale_t locale = UnicodeLocale();
    return (locale ? iswspace_l(unit, locale) : iswspace(unit)) != 0;
}

}  // namespace velka
