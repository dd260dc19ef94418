#pragma once

#include "ecmascript/embedding/host_value.h"
#include "ecmascript/values/script_value.h"

namespace velka {

// Host value to engine value: a string is copied into a new engine string
// (out of memory throws -2); an unknown type leaves out unchanged.
void EsHostToScriptValue(const HostValue& value, ScriptValue* out);
// Engine value to host value: a string hands out its own characters made
// 0-terminated (valid while the string lives); an internal value leaves out
// unchanged.
void EsScriptToHostValue(ScriptValue value, HostValue* out);

// The number's text, cut to length - 1 characters and terminated; 0.
int EsNumberToString(double number, char16_t* buffer, int length);

inline ScriptValue EsPassThrough(ScriptValue value) {
    return value;
}

}  // namespace velka
