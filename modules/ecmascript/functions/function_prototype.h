#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// Function.prototype.toString, apply and call (native routines).
int FunctionPrototypeToString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int FunctionPrototypeApply(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int FunctionPrototypeCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// Stores "constructor" on the Function prototype and installs toString,
// apply and call. Out of memory throws -2.
void InstallFunctionPrototype(ScriptObject* functionPrototype, ScriptObject* functionConstructor);

}  // namespace velka
