#pragma once

#include <cstdint>

#include "ecmascript/values/script_value.h"

namespace velka {

class ExpressionNode;
class StatementNode;
struct FunctionInfo;
struct StringValue;

// Function source text regenerated from the syntax tree: the engine keeps no
// copy of a function's text. targetLine -1 prints the whole function (its
// declared functions first, then its statements); any other line prints
// only the statement on that line, without its sub-statements (the
// "Statement on line" of runtime error messages). The text goes onto output
// (a new string when null), which is answered. Out of memory throws -2.
StringValue* RegenerateFunction(FunctionInfo* function, StringValue* output, int32_t target_line);

// The source form of a constant: undefined, null, true, false, the number's
// text, a double-quoted string with escapes, "#<object>".
StringValue* AppendValueSource(ScriptValue value, StringValue* output);

}  // namespace velka
