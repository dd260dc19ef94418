/*
 * Takes the user's separators and clock style from the C library and keeps them in a static for
 * later calls. While they are read, two guards switch the process locale for time and numbers,
 * then put the earlier settings back.
 */
#include "core/utilities/locale_settings.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>

#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

namespace {

// The first character of a text in the user's locale; the preset when the
// text is empty or does not convert.
char16_t FirstCharacter(const char* text, char16_t preset) {
    if (!text || !*text) return preset;
    // The guards do not switch the character type category, so the user's encoding is set here,
    // for the calling thread only, and taken back right after the conversion.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    locale_t previous = user ? uselocale(user) : static_cast<locale_t>(nullptr);
    wchar_t wide = 0;
    std::mbstate_t state{};
    std::size_t used = std::mbrtowc(&wide, text, std::strlen(text), &state);
    if (user) {
        uselocale(previous);
        freelocale(user);
    }
    // mbrtowc answers -1 for invalid and -2 for incomplete bytes. A character above 0xFFFF would
    // not fit into one UTF-16 unit.
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || wide <= 0 || wide > 0xFFFF)
        return preset;
    return static_cast<char16_t>(wide);
}

// Whether a time format of the C library writes hours of the 12-hour clock.
bool UsesTwelveHourClock(const char* format) {
    return format && (std::strstr(format, "%I") || std::strstr(format, "%l") || std::strstr(format, "%r"));
}

void ReportFailure(int status) {
    if (status < 0) MemoryManager::ReportStatus(status);
}

}  // namespace

int LocaleCategoryGuard::Set(int category, const char* name) {
    if (!name) return status_;
    const char* current = std::setlocale(category, nullptr);
    if (!current) return status_;
    category_ = category;
    // The name is copied because a later setlocale may overwrite the text that current points to.
    // If the copy fails, the locale is left unswitched, as it could not be restored.
    if (saved_name_.SetText(current) < 0) {
        status_ = kStatusOutOfMemory;
        return status_;
    }
    if (std::setlocale(category, name)) status_ = kStatusOk;
    return status_;
}

void LocaleCategoryGuard::Restore() {
    // No saved name means that Set did not get as far as switching.
    if (!saved_name_.Text()) return;
    std::setlocale(category_, saved_name_.Text());
    saved_name_.Empty();
}

const LocaleSettings& GetLocaleSettings() {
    static LocaleSettings settings;
    if (settings.filled) return settings;
    LocaleCategoryGuard time_guard;
    ReportFailure(time_guard.Set(LC_TIME, ""));
    LocaleCategoryGuard numeric_guard;
    ReportFailure(numeric_guard.Set(LC_NUMERIC, ""));
    const std::lconv* conventions = std::localeconv();
    // The separators must be read before the guards restore the locale, since the texts behind
    // localeconv belong to the C library and may change with it.
    settings.decimal_separator = FirstCharacter(conventions->decimal_point, u'.');
    settings.thousands_separator = FirstCharacter(conventions->thousands_sep, u',');
    // A format such as "%H:%M:%S" has none of the 12-hour codes and gives 1; "%I:%M:%S %p" gives
    // 0.
    settings.uses_24_hour_clock = UsesTwelveHourClock(nl_langinfo(T_FMT)) ? 0 : 1;
    numeric_guard.Restore();
    time_guard.Restore();
    settings.filled = true;
    return settings;
}

}  // namespace velka
