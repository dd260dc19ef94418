#pragma once

namespace velka {

class ScriptObject;
struct ScriptFrame;

// The constructor of the eight error classes, for calls and for new alike
// (magic: the error kind): an Error object with the prototype of the kind
// from the current realm and, when an argument is given, that argument
// unconverted as its own "message".
[[nodiscard]] int ErrorConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// Error.prototype.toString: "[" + the error's description + "]", or "[]".
[[nodiscard]] int ErrorPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// Gives the error prototype of the kind its constructor, name and default
// message (and the Error prototype its toString). Out of memory throws -2.
void FillErrorPrototype(ScriptObject* global, int kind);

}  // namespace velka
