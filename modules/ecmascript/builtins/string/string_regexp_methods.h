#pragma once

#include <cstdint>

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

class ArrayObject;
class RegExpObject;
struct StringValue;

[[nodiscard]] int StringMatch(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int StringSearch(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// Splits the text at the matches of the separator into the result array:
// the pieces between the matches and, after each piece, the texts of the
// separator's groups (undefined for a group that took no part); at most
// `limit` elements (a negative limit is never reached).
void SplitByRegExp(StringValue* text, RegExpObject* separator, int64_t limit, ArrayObject* result);

// Installs match, search and replace on the realm's String prototype.
void InstallStringRegExpMethods(ScriptGlobalObject* global);

}  // namespace velka
