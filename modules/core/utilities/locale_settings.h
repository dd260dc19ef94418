#pragma once

#include <cstdint>

#include "core/text/byte_string.h"

namespace velka {

// Switches one category of the C library's locale (LC_NUMERIC, LC_TIME, ...)
// for a stretch of code and back again when it is destroyed. Lives on the
// caller's stack.
class LocaleCategoryGuard {
public:
    LocaleCategoryGuard() = default;
    ~LocaleCategoryGuard() { Restore(); }
    LocaleCategoryGuard(const LocaleCategoryGuard&) = delete;
    LocaleCategoryGuard& operator=(const LocaleCategoryGuard&) = delete;

    // Switches the category to the named locale ("" the user's default):
    // 0 once switched; -1 while nothing was switched (no name, no current
    // locale, or a locale the C library does not have); -2 when the current
    // name could not be saved.
    [[nodiscard]] int Set(int category, const char* name);
    // Switches the category back to the saved name; nothing when nothing
    // was saved.
    void Restore();
    [[nodiscard]] int GetStatus() const { return status_; }

private:
    ByteString saved_name_;
    int category_ = 0;
    int status_ = -1;
};

// How the user's locale writes numbers and times.
struct LocaleSettings {
    char16_t thousands_separator = u',';
    char16_t decimal_separator = u'.';
    std::uint8_t uses_24_hour_clock = 1;
    bool filled = false;
};

// The global record, filled from the user's default locale on the first
// call and never refreshed.
const LocaleSettings& GetLocaleSettings();

}  // namespace velka
