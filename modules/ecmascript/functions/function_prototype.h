#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// Function.prototype.toString, apply and call (native routines).
[[nodiscard]] int FunctionPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int FunctionPrototypeApply(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int FunctionPrototypeCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// Stores "constructor" on the Function prototype and installs toString,
// apply and call. Out of memory throws -2.
void InstallFunctionPrototype(ScriptObject* function_prototype, ScriptObject* function_constructor);

}  // namespace velka
