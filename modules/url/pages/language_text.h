#pragma once

#include <string>

namespace velka {

// The language file's text of the id; empty without a language table or
// text. Throws -2 when out of memory.
std::u16string LanguageText(int id);

}  // namespace velka
