#pragma once

namespace velka {

// The host's own wide-character casing and classification (full Unicode, not
// just ASCII, whatever the process locale is). The case tables of the
// character-table store take precedence where the callers say so.
char16_t SystemToLower(char16_t unit);
char16_t SystemToUpper(char16_t unit);
bool SystemIsSpace(char16_t unit);

}  // namespace velka
