#pragma once

#include <string>

namespace velka {

// The language string of the id, empty when there is none.
std::u16string LanguageString(int id);
// The language string, or the built-in text when it is empty.
std::u16string LanguageStringOr(int id, const char16_t* fallback);

}  // namespace velka
