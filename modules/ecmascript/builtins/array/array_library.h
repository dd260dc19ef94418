#pragma once

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// Array(...) and new Array(...).
int ArrayConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
// join and toString.
int ArrayJoin(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayConcat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayPop(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayPush(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayReverse(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayShift(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArrayUnshift(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArraySlice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);
int ArraySplice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic);

// The Array prototype's methods and the Array constructor of the realm.
void InstallArrayLibrary(ScriptGlobalObject* global);

}  // namespace velka
