#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// Array(...) and new Array(...).
int ArrayConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
// join and toString.
int ArrayJoin(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayConcat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayPop(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayPush(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayReverse(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayShift(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArrayUnshift(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArraySlice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);
int ArraySplice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The Array prototype's methods and the Array constructor of the realm.
void InstallArrayLibrary(ScriptGlobalObject* global);

}  // namespace velka
