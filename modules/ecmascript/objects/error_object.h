#pragma once

#include <cstdint>

namespace velka {

class ScriptObject;
struct StringValue;

// A new error object (class Error) of a kind, with the prototype of that
// kind from the global object; a given message is stored as "message", a
// line other than -1 as "velka#sourceloc". Out of memory throws -2.
ScriptObject* NewErrorObject(ScriptObject* global, int kind, StringValue* message, int32_t line);

}  // namespace velka
