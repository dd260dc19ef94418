#pragma once

#include <string_view>

namespace velka {

class ExecutionContext;
class ScriptObject;
struct ScriptFrame;
struct StringValue;

// Raises an error from an instruction or a built-in function: makes the
// error object of the kind for the current realm, with the message
// "Statement on line N: <table text>: <extra>" (each part only when there is
// one) and, when the context asks for it, a back-trace; pushes it onto the
// frame and answers -8 for the caller to return.
[[nodiscard]] int ReportRuntimeError(ScriptFrame* frame, int kind, int text_index, std::u16string_view extra = {});
[[nodiscard]] int ReportRuntimeError(ScriptFrame* frame, int kind, int text_index, const char* extra);

// The short form: the table text alone (the line is still recorded).
[[nodiscard]] int RaiseRuntimeError(ScriptFrame* frame, int kind, int text_index);

// "Error:\r\nname: <name>\r\nmessage: <message>\r\n" for an error object,
// or for any object whose name and message are both strings; otherwise
// null. Properties are read without running script code.
StringValue* DescribeError(ScriptObject* object);

// The call chain from the top frame down, at most 20 entries.
StringValue* BuildBacktrace(ExecutionContext* context);

}  // namespace velka
