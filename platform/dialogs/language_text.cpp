/*
 * Fetches texts by id; no table, no entry and no text all give an empty string, which selects the
 * fallback, and that must not be null.
 */
#include "platform/dialogs/language_text.h"

#include "core/language/language_table.h"
#include "core/text/uni_string.h"

namespace velka {

std::u16string LanguageString(int id) {
    UniString text;
    if (!GlobalLanguageTable || !GlobalLanguageTable->GetString(id, text) || !text.Text()) return {};
    return text.Text();
}

std::u16string LanguageStringOr(int id, const char16_t* fallback) {
    std::u16string text = LanguageString(id);
    return text.empty() ? fallback : text;
}

}  // namespace velka
