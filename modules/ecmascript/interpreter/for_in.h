#pragma once

#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;

// The enumeration of for-in over an object: the number n when its own
// indexes are exactly 0 to n-1 and nothing else along its prototype chain
// enumerates, else an array of the keys (indexes as numbers, names as
// strings, each key once, DontEnum skipped). Out of memory throws -2.
ScriptValue EnumerateForIn(ScriptObject* object, ScriptObject* array_prototype);
// The key at position i of an enumeration, or false past its end.
ScriptValue ForInKeyAt(ScriptValue enumeration, uint32_t i);

}  // namespace velka
