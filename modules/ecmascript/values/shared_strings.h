#pragma once

#include "ecmascript/values/script_value.h"

namespace velka {

struct StringValue;

// Strings made once per engine and shared by every use: the texts of the
// primitive literals and the one-character strings of the codes below 256
// (Latin-1). Nothing may change a shared string value in place (as for every
// string value that others can see); appending to one copies or extends a
// new value.

// Makes the shared strings (the engine state's roots must be registered).
void InitSharedStrings();

// "undefined", "null", "false" or "true" for those values (others: null).
StringValue* LiteralText(ScriptValue value);

// The string of one character: shared below code 256 (made on first use),
// new above.
StringValue* CharacterString(char16_t code);

}  // namespace velka
