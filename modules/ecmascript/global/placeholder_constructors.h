#pragma once

namespace velka {

struct ScriptFrame;

// The Object and Array constructors until their library is built: Object
// makes a new object or wraps its primitive argument (ECMA-262 15.2.1,
// 15.2.2); Array makes an empty object of class Array without the array
// length rules. The interpreter needs both for object and array literals
// and catch scopes.
int PlaceholderObjectConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int PlaceholderArrayConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

}  // namespace velka
