/*
 * Declares the native functions behind the Array constructor and the array methods, and the one
 * call that installs them for a global object. All of the functions share a single signature (the
 * caller's frame, the function's own frame, a magic number, an int answer), so a change to that
 * signature has to be made in all of them together.
 */
#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// Array(...) and new Array(...).
[[nodiscard]] int ArrayConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// join and toString.
[[nodiscard]] int ArrayJoin(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayConcat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int ArrayPop(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayPush(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int ArrayReverse(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayShift(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int ArrayUnshift(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArraySlice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
[[nodiscard]] int ArraySplice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The Array prototype's methods and the Array constructor of the realm.
void InstallArrayLibrary(ScriptGlobalObject* global);

}  // namespace velka
