#pragma once

#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;

// The wrapper object (Boolean, Number or String) of a primitive, with the
// global object's prototype of that class; an object is answered as it is;
// null for undefined and null. Out of memory throws -2.
ScriptObject* PrimitiveToObject(ScriptObject* global, ScriptValue value);

}  // namespace velka
