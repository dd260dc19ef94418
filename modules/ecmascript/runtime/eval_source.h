#pragma once

namespace velka {

struct CodeObject;
struct ScriptFrame;
struct StringValue;

// Compiles eval text to run in the caller's scope: a lone name or
// name.name without the parser, anything else as a program that returns
// its completion value. True when a code frame for it has been pushed,
// false after raising a SyntaxError on the frame.
[[nodiscard]] bool EvalSource(CodeObject* caller_code, ScriptFrame* frame, StringValue* source);

}  // namespace velka
