/*
 * Picks the language by comparing the first non-empty locale variable with a fixed table of names
 * and ids.
 */
#include "platform/startup/system_language.h"

#include <cstdlib>
#include <string_view>

namespace velka {

namespace {

struct LocaleRow {
    std::string_view locale;  // language and country, "ll_CC"
    std::uint16_t id;
    const char16_t* name;
};

// The first row doubles as the fallback of GetSystemDefaultLanguage, so it has to stay first.
constexpr LocaleRow kLocales[] = {
    {"en_US", 0x0409, u"English (United States)"},
    {"en_GB", 0x0809, u"English (United Kingdom)"},
    {"de_DE", 0x0407, u"German (Germany)"},
    {"de_CH", 0x0807, u"German (Switzerland)"},
    {"de_AT", 0x0C07, u"German (Austria)"},
    {"de_LU", 0x1007, u"German (Luxembourg)"},
    {"de_LI", 0x1407, u"German (Liechtenstein)"},
    {"fr_FR", 0x040C, u"French (France)"},
    {"it_IT", 0x0410, u"Italian (Italy)"},
    {"es_ES", 0x0C0A, u"Spanish (Spain)"},
    {"nl_NL", 0x0413, u"Dutch (Netherlands)"},
    {"sv_SE", 0x041D, u"Swedish (Sweden)"},
};

std::string_view LocaleSetting() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return {};
}

}  // namespace

SystemLanguage GetSystemDefaultLanguage() {
    std::string_view locale = LocaleSetting();
    // Compares only the leading "ll_CC", so "de_AT.UTF-8" finds 0x0C07. A shorter value such as
    // "C" or "de" equals no row and falls through to the default.
    for (const LocaleRow& row : kLocales)
        if (locale.substr(0, row.locale.size()) == row.locale) return {row.name, row.id};
    return {kLocales[0].name, kLocales[0].id};
}

}  // namespace velka
