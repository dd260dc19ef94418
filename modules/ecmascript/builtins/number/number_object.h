#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The Number constructor called and constructed.
int NumberCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int NumberConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// The methods of Number.prototype (toString also serves toLocaleString).
int NumberPrototypeToString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int NumberPrototypeValueOf(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int NumberPrototypeToFixed(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int NumberPrototypeToExponential(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int NumberPrototypeToPrecision(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// A Number object holding the number, with the prototype.
ScriptObject* NewNumberObject(ScriptObject* prototype, double number);
// Fills the Number prototype (itself a Number object holding +0) with its
// methods and the realm's Number constructor (NumberCall, NumberConstruct)
// with its constants. Out of memory throws -2.
void InstallNumber(ScriptObject* global, ScriptObject* numberPrototype, ScriptObject* constructor);

}  // namespace velka
