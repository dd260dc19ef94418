#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The Number constructor called and constructed.
[[nodiscard]] int NumberCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int NumberConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// The methods of Number.prototype (toString also serves toLocaleString).
[[nodiscard]] int NumberPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int NumberPrototypeValueOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int NumberPrototypeToFixed(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int NumberPrototypeToExponential(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int NumberPrototypeToPrecision(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// A Number object holding the number, with the prototype.
ScriptObject* NewNumberObject(ScriptObject* prototype, double number);
// Fills the Number prototype (itself a Number object holding +0) with its
// methods and the realm's Number constructor (NumberCall, NumberConstruct)
// with its constants. Out of memory throws -2.
void InstallNumber(ScriptObject* global, ScriptObject* number_prototype, ScriptObject* constructor);

}  // namespace velka
