/*
 * Turns a missing table, a failed lookup and a missing text into one empty string.
 */
#include "url/pages/language_text.h"

#include "core/language/language_table.h"

namespace velka {

std::u16string LanguageText(int id) {
    UniString text;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(id, text) < 0 || !text.Text()) return {};
    return text.Text();
}

}  // namespace velka
