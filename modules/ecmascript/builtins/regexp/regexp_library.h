#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// RegExp(pattern, flags) and new RegExp(pattern, flags).
[[nodiscard]] int RegExpCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int RegExpConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int RegExpPrototypeCompile(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int RegExpPrototypeExec(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int RegExpPrototypeTest(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int RegExpPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The RegExp prototype (itself a RegExp object of the pattern "(?:)"), its
// methods and the RegExp constructor with $1 to $9 of the realm.
void InstallRegExpLibrary(ScriptGlobalObject* global);

}  // namespace velka
